#include "brains/BrainRouter.h"
#include "intents/CrewName.h"
#include "intents/PlanPropose.h"
#include "kit/texte/Graphemes.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionDecomposition.h"
#include "missions/MissionGraphe.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "orchestrator/Agents.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

#include <algorithm>

namespace {

void lignesDeVagues(AppState &app, const Mission &mission, const QList<QStringList> &vagues)
{
    for (qsizetype i = 0; i < vagues.size(); ++i) {
        QStringList morceaux;
        for (const QString &id : vagues.at(i))
            if (const std::optional<TacheCrew> t = mission.tache(id))
                morceaux << u'[' + crewName(t->agent) + QStringLiteral("] ") + t->titre;
        app.log(AgentKind::Chef, QStringLiteral("✓"),
                Lf(QStringLiteral("Vague %lld : %@"), qint64(i + 1), morceaux.join(QStringLiteral(" · "))));
    }
}

} // namespace

QCoro::Task<void> Agents::runMission(QString query, RouteDecision decision, bool proposer)
{
    Q_UNUSED(decision);
    AppState *etat = &app;
    QPointer<AppState> garde(etat);
    const QString demande = query.trimmed();
    if (demande.isEmpty()) {
        etat->log(AgentKind::Chef, QStringLiteral("✕"),
                  L(QStringLiteral("Mission vide — dites ce qu'il faut faire.")));
        etat->setStatus(AgentKind::Chef, AgentStatus::Error);
        co_return;
    }
    etat->setStatus(AgentKind::Chef, AgentStatus::Working);
    etat->log(AgentKind::Chef, QStringLiteral("✻"),
              Lf(QStringLiteral("Découpage de la mission : %@"), Graphemes::debut(demande, 120)));

    const auto indisponible = [etat] {
        etat->log(AgentKind::Chef, QStringLiteral("•"),
                  L(QStringLiteral("Découpage indisponible — mission gardée en une tâche.")));
    };
    MissionDecomposition::Plan plan;
    const auto &cerveaux = etat->brain().brains();
    if (std::any_of(cerveaux.begin(), cerveaux.end(), [](const BrainPtr &b) { return b->isAvailable(); })) {
        const BrainRouter::ResultatServi reponse = co_await etat->brain().completeServed(
            MissionDecomposition::prompt(demande, 3), 90, BrainTask::routing);
        if (!garde)
            co_return;
        if (reponse) {
            plan = MissionDecomposition::parse(reponse->text, demande);
            if (plan.taches.isEmpty()) {
                plan = MissionDecomposition::repli(demande);
                indisponible();
            }
        } else {
            etat->log(AgentKind::Chef, QStringLiteral("✕"),
                      Lf(QStringLiteral("Modèle indisponible : %@"), description(reponse.error())));
            plan = MissionDecomposition::repli(demande);
            indisponible();
        }
    } else {
        plan = MissionDecomposition::repli(demande);
        indisponible();
    }
    for (const QString &note : std::as_const(plan.reparations))
        etat->log(AgentKind::Chef, QStringLiteral("•"), Lf(QStringLiteral("Graphe réparé : %@"), note));

    Mission mission = Mission::nouvelle(plan.titre, demande, plan.taches, plan.definitionOfDone, std::nullopt,
                                        etat->horloge().maintenant());
    mission.statut = MissionCalcul::statut(mission);
    const QList<QStringList> vagues = MissionGraphe::vagues(mission.taches);

    if (proposer) {
        proposerPlan(*etat, mission);
        etat->setStatus(AgentKind::Chef, AgentStatus::Done);
        lignesDeVagues(*etat, mission, vagues);
        co_return;
    }
    etat->missionStore().ajouter(mission);
    etat->choreograph(QStringLiteral("mission-posee"), true, false);
    etat->scheduleSave();
    lignesDeVagues(*etat, mission, vagues);
    const qint64 nVagues = std::max<qint64>(1, vagues.size());
    etat->addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Mission découpée : %lld tâches en %lld vagues"),
                                             qint64(mission.taches.size()), nVagues));
    etat->setStatus(AgentKind::Chef, AgentStatus::Done);
    etat->say(Lf(QStringLiteral("Mission découpée : %lld tâches en %lld vagues."),
                 qint64(mission.taches.size()), nVagues));
    co_await etat->missionRunner().lancer(mission.id);
}
