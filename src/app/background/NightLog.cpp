#include "background/NightLog.h"

#include "missions/LectureSouple.h"
#include "session/DateSession.h"
#include "shell/Traduction.h"

#include <QJsonArray>

namespace {

QJsonArray tableau(const QStringList &textes)
{
    return QJsonArray::fromStringList(textes);
}

QJsonArray tableau(const QSet<QString> &textes)
{
    return QJsonArray::fromStringList(QStringList(textes.begin(), textes.end()));
}

QStringList textes(LectureSouple &l, const QString &cle)
{
    return l.textes(cle).value_or(QStringList{});
}

QSet<QString> ensemble(LectureSouple &l, const QString &cle)
{
    const QStringList liste = textes(l, cle);
    return QSet<QString>(liste.begin(), liste.end());
}

int entier(LectureSouple &l, const QString &cle)
{
    return int(l.entier(cle).value_or(0));
}

QJsonObject versJson(const NightLog::Preparation &p)
{
    QJsonObject o{
        {QStringLiteral("time"), DateSession::versJson(p.time)},
        {QStringLiteral("id"), p.id},
        {QStringLiteral("titre"), p.titre},
        {QStringLiteral("source"), p.source},
    };
    if (p.priority)
        o.insert(QStringLiteral("priority"), *p.priority);
    return o;
}

NightLog::Preparation preparation(const QJsonObject &objet, const QDateTime &maintenant)
{
    LectureSouple l(objet);
    NightLog::Preparation p;
    p.time = DateSession::depuisJson(objet.value(QStringLiteral("time"))).value_or(maintenant);
    p.id = l.texte(QStringLiteral("id")).value_or(QString());
    p.titre = l.texte(QStringLiteral("titre")).value_or(QString());
    if (const auto priorite = l.entier(QStringLiteral("priority")))
        p.priority = int(*priorite);
    p.source = l.texte(QStringLiteral("source")).value_or(QString());
    return p;
}

} // namespace

int NightLog::compte(const QString &source) const
{
    return int(std::count_if(preparations.begin(), preparations.end(),
                             [&](const Preparation &p) { return p.source == source; }));
}

void NightLog::attendreFeuVert(const QString &titre)
{
    if (!greenLightsWaiting.contains(titre))
        greenLightsWaiting.append(titre);
}

QJsonObject NightLog::versJson() const
{
    QJsonArray preps;
    for (const Preparation &p : preparations)
        preps.append(::versJson(p));
    QJsonObject o{
        {QStringLiteral("start"), DateSession::versJson(start)},
        {QStringLiteral("preparations"), preps},
        {QStringLiteral("seenIds"), tableau(seenIds)},
        {QStringLiteral("preparedIds"), tableau(preparedIds)},
        {QStringLiteral("greenLightsWaiting"), tableau(greenLightsWaiting)},
        {QStringLiteral("discarded"), tableau(discarded)},
        {QStringLiteral("skippedBudget"), skippedBudget},
        {QStringLiteral("echecs"), tableau(echecs)},
        {QStringLiteral("abstentionsQuota"), abstentionsQuota},
    };
    if (end)
        o.insert(QStringLiteral("end"), DateSession::versJson(*end));
    return o;
}

NightLog NightLog::depuisJson(const QJsonObject &objet, const QDateTime &maintenant)
{
    LectureSouple l(objet);
    NightLog n;
    n.start = DateSession::depuisJson(objet.value(QStringLiteral("start"))).value_or(maintenant);
    n.end = DateSession::depuisJson(objet.value(QStringLiteral("end")));
    const QJsonValue preps = objet.value(QStringLiteral("preparations"));
    if (preps.isArray()) {
        const QJsonArray a = preps.toArray();
        // One foreign element and the list is not this system's: none of it is trusted.
        if (std::all_of(a.begin(), a.end(), [](const QJsonValue &v) { return v.isObject(); }))
            for (const QJsonValue &v : a)
                n.preparations.append(preparation(v.toObject(), maintenant));
    }
    n.seenIds = ensemble(l, QStringLiteral("seenIds"));
    n.preparedIds = ensemble(l, QStringLiteral("preparedIds"));
    n.greenLightsWaiting = textes(l, QStringLiteral("greenLightsWaiting"));
    n.discarded = textes(l, QStringLiteral("discarded"));
    n.skippedBudget = entier(l, QStringLiteral("skippedBudget"));
    n.echecs = textes(l, QStringLiteral("echecs"));
    n.abstentionsQuota = entier(l, QStringLiteral("abstentionsQuota"));
    return n;
}

NightReport NightReport::from(const NightLog &log, const QDateTime &end)
{
    NightReport r;
    r.id = QUuid::createUuid();
    r.start = log.start;
    r.end = end;
    r.prepared = int(log.preparations.size());
    r.greenLights = int(log.greenLightsWaiting.size());
    r.skippedBudget = log.skippedBudget;
    for (const NightLog::Preparation &p : log.preparations)
        r.timeline.append({QUuid::createUuid(), p.time, p.source, p.titre, p.priority});
    r.reprises = log.compte(QStringLiteral("reprise"));
    r.distillations = log.compte(QStringLiteral("distillation"));
    r.revues = log.compte(QStringLiteral("revue"));
    r.echecs = log.echecs;
    r.abstentionsQuota = log.abstentionsQuota;
    return r;
}

QString NightReport::resume() const
{
    QStringList parts;
    const auto ajouter = [&](qint64 n, const char *cle) {
        if (n > 0)
            parts.append(Lf(QString::fromUtf8(cle), n));
    };
    ajouter(reprises, "%lld tâche(s) avancée(s)");
    ajouter(distillations, "%lld distillation(s)");
    ajouter(revues, "%lld revue(s)");
    ajouter(greenLights, "%lld à approuver");
    ajouter(echecs.size(), "%lld échec(s)");
    ajouter(abstentionsQuota, "%lld relance(s) épargnée(s)");
    if (parts.isEmpty())
        parts.append(L(QStringLiteral("rien à signaler")));
    return L(QStringLiteral("Retour de veille")) + QStringLiteral(" : ") + parts.join(QStringLiteral(", "))
           + QStringLiteral(".");
}

QString NightReport::spoken() const
{
    QString texte = Lf(QStringLiteral("Pendant votre absence, le crew a préparé %lld travail/travaux."), qint64(prepared));
    const auto ajouter = [&](qint64 n, const char *cle) {
        if (n > 0)
            texte += QLatin1Char(' ') + Lf(QString::fromUtf8(cle), n);
    };
    ajouter(greenLights, "%lld feu(x) vert(s) vous attend(ent).");
    ajouter(echecs.size(), "%lld échec(s) à regarder.");
    ajouter(abstentionsQuota, "%lld relance(s) épargnée(s) : la fenêtre était trop courte.");
    ajouter(skippedBudget, "%lld laissé(s) de côté faute de budget.");
    return texte + QLatin1Char(' ') + L(QStringLiteral("Rien n'est parti pendant la veille."));
}
