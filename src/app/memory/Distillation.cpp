#include "memory/Distillation.h"

#include "brains/JSONExtract.h"
#include "shell/AppLanguage.h"
#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace Distillation {

namespace {

// The first key present that holds a list (its non-empty strings, trimmed) or a non-empty
// string decides; other values pass to the next key.
QStringList liste(const QJsonObject &o, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles) {
        const QJsonValue v = o.value(QLatin1String(cle));
        if (v.isArray()) {
            QStringList items;
            for (const QJsonValue &e : v.toArray()) {
                if (!e.isString())
                    continue;
                const QString item = e.toString().trimmed();
                if (!item.isEmpty())
                    items.append(item);
            }
            return items;
        }
        if (v.isString() && !v.toString().isEmpty())
            return {v.toString()};
    }
    return {};
}

QStringList derniers(const QStringList &lignes, qsizetype n)
{
    return lignes.mid(std::max<qsizetype>(0, lignes.size() - n));
}

} // namespace

bool Fiche::vide() const
{
    return objectif.isEmpty() && decisions.isEmpty() && marche.isEmpty() && echoue.isEmpty() && artefacts.isEmpty();
}

QString prompt(const MatiereTache &m)
{
    const QString journal = derniers(m.journal, 40).join(u'\n');
    return QStringLiteral("You are the crew's scribe. A task just closed. Distil it into ONE compact\n"
                          "memory card the crew can reuse later. Keep only what would help someone\n"
                          "doing a SIMILAR task; drop the noise.\n\nTask: ") +
           m.titre + QStringLiteral("\nMission: ") + m.missionTitre + QStringLiteral("\nRole: ") + toRaw(m.agent) +
           QStringLiteral("\nOutcome: ") + (m.resultat.isEmpty() ? QStringLiteral("completed") : m.resultat) +
           QStringLiteral("\nArtifacts: ") +
           (m.artefacts.isEmpty() ? QStringLiteral("none") : m.artefacts.join(QStringLiteral(", "))) +
           QStringLiteral("\nWork log:\n") + (journal.isEmpty() ? QStringLiteral("(empty)") : journal) +
           QStringLiteral("\n\nReply ONLY with a strict JSON object, no surrounding text\n(write the values in ") +
           Langue::promptLanguageName() +
           QStringLiteral("):\n{\"objectif\":\"one sentence\",\"decisions\":[\"…\"],\"marche\":[\"what worked\"],\n"
                          " \"echoue\":[\"what failed, or empty\"],\"artefacts\":[\"file or result names\"]}");
}

Fiche parse(const QString &texte)
{
    const auto objet = JSONExtract::firstObject(texte);
    if (!objet)
        return {};
    Fiche f;
    const QJsonValue objectif = objet->value(QStringLiteral("objectif"));
    const QJsonValue goal = objet->value(QStringLiteral("goal"));
    f.objectif = (objectif.isString() ? objectif.toString() : goal.isString() ? goal.toString() : QString()).trimmed();
    f.decisions = liste(*objet, {"decisions", "decision"});
    f.marche = liste(*objet, {"marche", "worked", "what_worked"});
    f.echoue = liste(*objet, {"echoue", "failed", "what_failed"});
    f.artefacts = liste(*objet, {"artefacts", "artifacts"});
    return f;
}

Fiche repli(const MatiereTache &m)
{
    Fiche f;
    f.objectif = m.titre;
    if (!m.resultat.isEmpty())
        f.marche = {m.resultat};
    f.artefacts = m.artefacts;
    return f;
}

QString artefact(const Fiche &fiche, const MatiereTache &m)
{
    QString texte = m.titre;
    if (!fiche.objectif.isEmpty() && fiche.objectif != m.titre)
        texte += u'\n' + Lf(QStringLiteral("Objectif : %@"), fiche.objectif);
    auto bloc = [&](const char *libelle, const QStringList &items) {
        if (!items.isEmpty())
            texte += u'\n' + L(QString::fromUtf8(libelle)) + QStringLiteral(" : ") + items.join(QStringLiteral(" ; "));
    };
    bloc("Décisions", fiche.decisions);
    bloc("Ce qui a marché", fiche.marche);
    bloc("Ce qui a échoué", fiche.echoue);
    bloc("Artefacts", fiche.artefacts.isEmpty() ? m.artefacts : fiche.artefacts);
    if (m.duree >= 1)
        texte += u'\n' + Lf(QStringLiteral("Durée : %@"), dureeCourte(m.duree));
    return texte;
}

MemoireEntry entree(const Fiche &fiche, const MatiereTache &m)
{
    const QString carte = artefact(fiche, m);
    MemoireEntry e;
    e.source = QStringLiteral("tache");
    e.sourceId = m.missionId + u'.' + m.tacheId;
    e.artefact = carte;
    QStringList reformulations;
    for (const QString &r : QStringList{m.titre, m.missionTitre} + fiche.decisions + fiche.marche)
        if (!r.isEmpty())
            reformulations.append(r);
    e.reformulations = reformulations.join(QStringLiteral(" · "));
    const QString brut = (m.journal.join(u'\n') + u'\n' + carte).trimmed();
    e.brut = brut.isEmpty() ? carte : brut;
    e.metadata.insert(QStringLiteral("agent"), toRaw(m.agent));
    e.metadata.insert(QStringLiteral("mission"), m.missionTitre);
    e.metadata.insert(QStringLiteral("tache"), m.titre);
    if (!m.artefacts.isEmpty())
        e.metadata.insert(QStringLiteral("artefacts"), m.artefacts.join(u','));
    e.resolvedAt = m.closeA;
    return e;
}

QString dureeCourte(double secondes)
{
    const qint64 s = std::llround(secondes);
    if (s < 60)
        return Lf(QStringLiteral("%lld s"), s);
    if (s < 3600)
        return Lf(QStringLiteral("%lld min"), s / 60);
    return Lf(QStringLiteral("%lld h %lld"), s / 3600, (s % 3600) / 60);
}

} // namespace Distillation
