#include "missions/ApprobationsEtat.h"

#include "missions/MissionStore.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

void differerApprobation(AppState &app, const ActionEnAttente &action, FileApprobations::Suite suite)
{
    app.approbations().empiler(action, std::move(suite));
    app.addHistory(QStringLiteral("✻"), Lf(QStringLiteral("À approuver : %@"), action.ligne()));
    if (action.missionId && action.tacheId && action.bloqueLaTache)
        app.missionStore().transition(*action.missionId, *action.tacheId, EtatTache::BesoinHumain,
                                      Lf(QStringLiteral("approbation en attente : %@"), action.titre));
    app.choreograph(QStringLiteral("approbation-empilee"), true, false);
}

void trancherApprobation(AppState &app, const QString &id, DecisionApprobation decision, const QString &raison)
{
    Q_UNUSED(raison); // the lesson written from it comes with the crew's memory of refusals
    const std::optional<ActionEnAttente> action = app.approbations().trancher(id, decision);
    if (!action)
        return;
    const bool tache = action->missionId && action->tacheId;
    if (decision == DecisionApprobation::Refuser) {
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Refusé : %@ (rien n'est parti)"), action->ligne()));
        if (tache)
            app.missionStore().transition(*action->missionId, *action->tacheId, EtatTache::EnRevue,
                                          Lf(QStringLiteral("refusé par l'humain : %@"), action->titre));
    } else {
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Approuvé : %@"), action->ligne()));
        if (tache) {
            const std::optional<TacheCrew> t = app.missionStore().tache(*action->tacheId);
            if (t && t->etat == EtatTache::BesoinHumain)
                app.missionStore().transition(*action->missionId, *action->tacheId, EtatTache::EnAttente,
                                              Lf(QStringLiteral("approuvé : %@"), action->titre));
        }
    }
    app.choreograph(QStringLiteral("approbation-tranchee"), true, false);
    app.scheduleSave();
}

void expirerApprobation(AppState &app, const QString &id)
{
    const std::optional<ActionEnAttente> action = app.approbations().trancher(id, DecisionApprobation::Refuser);
    if (!action)
        return;
    app.addHistory(QStringLiteral("⌛"), Lf(QStringLiteral("Approbation expirée : %@"), action->ligne()));
    app.choreograph(QStringLiteral("approbation-tranchee"), true, false);
}
