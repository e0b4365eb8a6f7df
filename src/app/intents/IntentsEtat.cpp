#include "intents/Intents.h"

#include "intents/OutilsGrammaire.h"

namespace Intents {

using namespace outils;

Resultat adeJournal(const QString &texte)
{
    if (contientUn(texte, {u"s est passe", u"what happened"}) ||
        unMotParmi(ensemble(texte), {u"historique", u"journal", u"history"}))
        return IntentADE::MontrerHistorique{};
    return std::nullopt;
}

Resultat adeIssues(const QString &texte)
{
    const QSet<QString> lesMots = ensemble(texte);
    const bool issues = unMotParmi(lesMots, {u"issues", u"tickets"}) ||
                        (texte.contains(u"linear") && unMotParmi(lesMots, {u"issue", u"ticket"}));
    if (!issues || lesMots.intersects(verbesEcritureIssue()))
        return std::nullopt;
    if (unMotParmi(lesMots, {u"mes", u"my"}))
        return IntentADE::MesIssues{};
    for (QStringView debut :
         {u"montre", u"affiche", u"liste", u"show", u"list", u"ou en sont", u"quelles sont"}) {
        if (texte.startsWith(debut))
            return IntentADE::MesIssues{};
    }
    return std::nullopt;
}

Resultat adeEtat(const QString &texte)
{
    if (contientUn(texte, {u"qui bloque", u"qui coince", u"est bloque", u"what s blocking",
                           u"what is blocking", u"whats blocking", u"what s stuck"}))
        return IntentADE::QuiBloque{};
    if (contientUn(texte, {u"qui attend", u"a approuver", u"en attente d approbation", u"attend mon feu vert",
                           u"les approbations", u"what s waiting", u"whats waiting", u"pending approvals",
                           u"waiting for approval"}))
        return IntentADE::ApprobationsEnAttente{};
    bool question = false;
    for (QStringView debut : {u"ou en est", u"ou en sont", u"etat", u"statut", u"montre", u"affiche",
                              u"where is", u"status", u"show"})
        question = question || texte.startsWith(debut);
    if (!question)
        return std::nullopt;
    if (texte.contains(u" crew") || texte.startsWith(u"crew") ||
        contientUn(texte, {u" equipe", u" team", u"les agents"}))
        return IntentADE::EtatCrew{};
    if (contientUn(texte, {u"mission", u"les taches", u"la tache", u"les vagues"}))
        return IntentADE::EtatMission{};
    if (const auto kind = agentNomme(texte))
        return IntentADE::MontrerAgent{*kind};
    return std::nullopt;
}

bool parleDeJob(const QString &texte)
{
    return unMotParmi(ensemble(texte), {u"job", u"jobs", u"cron", u"routine"}) ||
           contientUn(texte, {u"tache recurrente", u"tache repetee"});
}

} // namespace Intents
