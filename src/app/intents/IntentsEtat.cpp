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
                           u"what is blocking", u"whats blocking", u"what s stuck", u"what is stuck",
                           u"what is blocked", u"what s blocked", u"whats blocked"}))
        return IntentADE::QuiBloque{};
    if (contientUn(texte, {u"qui attend", u"a approuver", u"en attente d approbation", u"attend mon feu vert",
                           u"les approbations", u"what s waiting", u"whats waiting", u"what is waiting",
                           u"pending approvals", u"waiting for approval"}))
        return IntentADE::ApprobationsEnAttente{};
    // The stand of the whole crew, asked in a few words.
    static const QSet<QString> point{"fais le point", "on fait le point", "ou on en est", "ou en est on",
                                     "qui travaille", "take stock",       "where are we", "who is working"};
    if (point.contains(texte))
        return IntentADE::EtatCrew{};
    bool question = false;
    for (QStringView debut : {u"ou en est", u"ou en sont", u"etat", u"statut", u"montre", u"affiche",
                              u"where is", u"where are", u"how is", u"how s", u"how are", u"status", u"show"})
        question = question || texte.startsWith(debut);
    if (!question)
        return std::nullopt;
    if (texte.contains(u" crew") || texte.startsWith(u"crew") ||
        contientUn(texte, {u" equipe", u" team", u"les agents"}))
        return IntentADE::EtatCrew{};
    if (contientUn(texte, {u"mission", u"les taches", u"la tache", u"les vagues", u"the tasks", u"the task",
                           u"the waves"}))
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
