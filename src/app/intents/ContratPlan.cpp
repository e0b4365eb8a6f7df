#include "intents/ContratPlan.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QSet>
#include <QUuid>

namespace ContratPlan {

namespace {

// Lower-case without diacritics; punctuation and apostrophes stay.
QString plier(const QString &texte)
{
    return Pliage::plier(texte);
}

} // namespace

QString resumeVocal(const Mission &mission, int maxEtapes)
{
    if (mission.taches.isEmpty())
        return L(QStringLiteral("Je n'ai pas de plan à proposer."));
    QStringList titres;
    for (qsizetype i = 0; i < std::min<qsizetype>(maxEtapes, mission.taches.size()); ++i)
        titres << mission.taches.at(i).titre;
    QString liste = titres.join(QStringLiteral(", "));
    const qint64 reste = mission.taches.size() - titres.size();
    if (reste > 0)
        liste += Lf(QStringLiteral(" et %lld de plus"), reste);
    const qint64 n = mission.taches.size();
    if (!mission.definitionOfDone.isEmpty())
        return Lf(QStringLiteral("%lld étapes : %@, et %lld critères de fin. Je pars ?"), n, liste,
                  qint64(mission.definitionOfDone.size()));
    return Lf(QStringLiteral("%lld étapes : %@. Je pars ?"), n, liste);
}

AgentKind agentPour(const QString &texte)
{
    const QString t = plier(texte);
    const auto contient = [&t](std::initializer_list<const char *> fragments) {
        for (const char *f : fragments)
            if (t.contains(QLatin1String(f)))
                return true;
        return false;
    };
    if (contient({"test", "verifi", "valide", "check", "revue", "review"}))
        return AgentKind::Verificateur;
    if (contient({"cherche", "lis ", "doc", "explore", "comprend", "research"}))
        return AgentKind::Chercheur;
    if (contient({"retiens", "memoire", "note", "resume", "distille"}))
        return AgentKind::Scribe;
    return AgentKind::Codeur;
}

QList<TacheCrew> recoller(QList<TacheCrew> taches, const TacheCrew &retiree)
{
    QSet<QString> ids;
    for (const TacheCrew &t : taches)
        ids.insert(t.id);
    QStringList herites;
    for (const QString &d : retiree.dependsOn)
        if (ids.contains(d))
            herites << d;
    for (TacheCrew &t : taches) {
        const bool attendait = t.dependsOn.contains(retiree.id);
        QStringList deps;
        for (const QString &d : t.dependsOn)
            if (d != retiree.id && ids.contains(d))
                deps << d;
        if (attendait)
            for (const QString &h : std::as_const(herites))
                if (!deps.contains(h) && h != t.id)
                    deps << h;
        t.dependsOn = deps;
    }
    return taches;
}

Amende appliquer(const AmendementPlan &amendement, const QList<TacheCrew> &taches)
{
    if (const auto *a = std::get_if<Amendements::Ajouter>(&amendement)) {
        TacheCrew t;
        t.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        t.titre = a->texte;
        t.agent = agentPour(a->texte);
        if (!taches.isEmpty())
            t.dependsOn = {taches.last().id};
        QList<TacheCrew> liste = taches;
        liste << t;
        return {liste, Lf(QStringLiteral("Étape ajoutée : %@"), a->texte)};
    }
    if (const auto *r = std::get_if<Amendements::Retirer>(&amendement)) {
        if (taches.isEmpty())
            return {taches, L(QStringLiteral("Aucune étape à retirer."))};
        const qsizetype position = r->rang != 0 ? r->rang - 1 : taches.size() - 1;
        if (position < 0 || position >= taches.size())
            return {taches, Lf(QStringLiteral("Il n'y a pas d'étape %lld."), qint64(r->rang))};
        QList<TacheCrew> liste = taches;
        const TacheCrew retiree = liste.takeAt(position);
        return {recoller(liste, retiree), Lf(QStringLiteral("Étape retirée : %@"), retiree.titre)};
    }
    const auto &n = std::get<Amendements::RetirerNommee>(amendement);
    const QString nom = plier(n.nom);
    for (qsizetype i = 0; i < taches.size(); ++i) {
        if (!plier(taches.at(i).titre).contains(nom))
            continue;
        QList<TacheCrew> liste = taches;
        const TacheCrew retiree = liste.takeAt(i);
        return {recoller(liste, retiree), Lf(QStringLiteral("Étape retirée : %@"), retiree.titre)};
    }
    return {taches, Lf(QStringLiteral("Aucune étape ne parle de « %@ »."), n.nom)};
}

} // namespace ContratPlan
