#include "missions/OrchestrateurPrompt.h"

#include "brains/JSONExtract.h"
#include "intents/CrewName.h"
#include "missions/LectureSouple.h"
#include "missions/MissionDecomposition.h"
#include "missions/MissionGraphe.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

Mission PasseOrchestrateur::appliquer(Mission m, const PasseOrchestrateur &passe)
{
    for (CritereFin &c : m.definitionOfDone) {
        const auto it = passe.satisfaits.constFind(c.id);
        if (!c.satisfait && it != passe.satisfaits.constEnd()) {
            c.satisfait = true;
            c.preuve = *it;
        }
    }
    // The next wave builds on the work done: its tasks follow the finished tasks of the deepest
    // wave that has some, so the card numbers them after it.
    QStringList apres;
    const QList<QStringList> vagues = MissionGraphe::vagues(m.taches);
    for (auto v = vagues.crbegin(); v != vagues.crend() && apres.isEmpty(); ++v)
        for (const QString &id : *v)
            if (const std::optional<TacheCrew> t = m.tache(id); t && t->etat == EtatTache::Terminee)
                apres.append(id);
    for (TacheCrew t : passe.taches) {
        if (t.dependsOn.isEmpty())
            t.dependsOn = apres;
        m.taches.append(std::move(t));
    }
    ++m.passesTotal;
    m.passesSansProgres = passe.estVide() ? m.passesSansProgres + 1 : 0;
    return m;
}

namespace OrchestrateurJournaux {

QString pour(const TacheCrew &t)
{
    QStringList lignes{QStringLiteral("Tâche : ") + t.titre + QStringLiteral(" (agent ") + crewName(t.agent) + u')'};
    if (t.raison && !t.raison->isEmpty())
        lignes.append(QStringLiteral("Verdict : ") + *t.raison);
    if (t.journalExtrait && !t.journalExtrait->isEmpty())
        lignes.append(*t.journalExtrait);
    return lignes.join(u'\n');
}

} // namespace OrchestrateurJournaux

namespace OrchestrateurPrompt {

namespace {

QList<qint64> indexes(const QJsonValue &v)
{
    QList<qint64> sortie;
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            if (const auto n = entierJson(e))
                sortie.append(*n);
    } else if (v.isString()) {
        // « 1, 3 » or « 1 et 3 »: every run of digits.
        static const QRegularExpression chiffres(QStringLiteral("[0-9]+"));
        for (const auto &m : chiffres.globalMatch(v.toString())) {
            bool ok = false;
            const qint64 n = m.captured().toLongLong(&ok);
            if (ok)
                sortie.append(n);
        }
    }
    return sortie;
}

} // namespace

QString prompt(const Mission &m, const QStringList &journaux)
{
    QStringList lignes{
        QStringLiteral("You are the goal orchestrator. A mission is running in a loop until its"),
        QStringLiteral("Definition of Done is fully checked. Read the journals of the tasks that"),
        QStringLiteral("just finished, check which criteria they prove satisfied, and decide what"),
        QStringLiteral("the crew should do next."),
        QString(),
        QStringLiteral("Mission: \"") + m.titre + u'"',
        QStringLiteral("Original request: \"") + m.demande + u'"',
        QString(),
        QStringLiteral("Definition of Done:"),
    };
    if (m.definitionOfDone.isEmpty())
        lignes.append(QString());
    for (qsizetype i = 0; i < m.definitionOfDone.size(); ++i) {
        const CritereFin &c = m.definitionOfDone[i];
        lignes.append(QString::number(i + 1) + (c.satisfait ? QStringLiteral(". [X] ") : QStringLiteral(". [ ] ")) + c.texte);
    }
    lignes.append(QString());
    lignes.append(QStringLiteral("Last finished tasks (journals):"));
    lignes.append(journaux.isEmpty() ? QStringLiteral("(aucune tâche terminée à la dernière passe)")
                                     : journaux.join(QStringLiteral("\n---\n")));
    lignes.append({
        QString(),
        QStringLiteral("Reply ONLY with a strict JSON object, no surrounding text. Use the"),
        QStringLiteral("criteria INDEXES (1-based) in \"satisfaits\", not the text:"),
        QStringLiteral(R"({"satisfaits":[1,3],"taches":[)"),
        QStringLiteral(R"(  {"role":"codeur","titre":"short imperative next task"})"),
        QStringLiteral("]}"),
        QStringLiteral("Rules:"),
        QStringLiteral("- A criterion is satisfied ONLY if the journals prove it beyond doubt."),
        QStringLiteral("  When in doubt, leave it unchecked — the loop will try again."),
        QStringLiteral("- If some criteria remain unchecked, propose 1 to 3 short next tasks that"),
        QStringLiteral("  directly work toward them. Empty \"taches\" means you consider the loop done."),
        QStringLiteral("- A criterion can only be checked by real evidence, never by optimism."),
    });
    return lignes.join(u'\n');
}

PasseOrchestrateur parse(const QString &reponse, const Mission &m)
{
    PasseOrchestrateur passe;
    const auto o = JSONExtract::firstObject(reponse);
    if (!o)
        return passe;
    const auto &dod = m.definitionOfDone;
    for (const qint64 i : indexes(o->value(QStringLiteral("satisfaits")))) {
        if (i < 1 || i > dod.size())
            continue;
        const CritereFin &c = dod[i - 1];
        if (!c.satisfait && !passe.satisfaits.contains(c.id))
            passe.satisfaits.insert(c.id, c.texte);
    }
    QJsonValue liste = o->value(QStringLiteral("taches"));
    if (!liste.isArray())
        liste = o->value(QStringLiteral("tasks"));
    if (!liste.isArray())
        return passe;
    for (const QJsonValue &e : liste.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject t = e.toObject();
        const QString titre = texteJson(t, {"titre", "title"}).value_or(QString()).trimmed();
        if (titre.isEmpty())
            continue;
        TacheCrew tache = TacheCrew::nouvelle(titre);
        tache.agent = MissionDecomposition::agentPourRole(texteJson(t, {"role", "agent"}).value_or(QString()));
        passe.taches.append(std::move(tache));
    }
    return passe;
}

PasseOrchestrateur repli(const Mission &m)
{
    PasseOrchestrateur passe;
    for (const CritereFin &c : m.definitionOfDone) {
        if (c.satisfait)
            continue;
        if (passe.taches.isEmpty()) {
            TacheCrew t = TacheCrew::nouvelle(QStringLiteral("Valide le critère « ") + c.texte +
                                              QStringLiteral(" » et rapporte la preuve"));
            t.agent = AgentKind::Verificateur;
            passe.taches.append(std::move(t));
        } else {
            passe.taches.append(TacheCrew::nouvelle(QStringLiteral("Fais avancer le critère « ") + c.texte +
                                                    QStringLiteral(" »")));
        }
    }
    return passe;
}

} // namespace OrchestrateurPrompt
