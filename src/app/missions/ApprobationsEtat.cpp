#include "missions/ApprobationsEtat.h"

#include "background/Veilleuse.h"
#include "intents/PlanPropose.h"
#include "mcp/CartesOutils.h"
#include "mcp/MCPHumanize.h"
#include "mcp/MCPRunner.h"
#include "memory/Lecons.h"
#include "memory/MemoireCrew.h"
#include "missions/MissionRunner.h"
#include "missions/MissionStore.h"
#include "orchestrator/Orchestrator.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QTimer>
#include <QUuid>

ModeApprobation modeApprobation(const AppState &app)
{
    return app.veilleuse() || app.missionStore().tachesEnVol() > 1 ? ModeApprobation::differe
                                                                  : ModeApprobation::immediat;
}

void differerApprobation(AppState &app, const ActionEnAttente &action, FileApprobations::Suite suite)
{
    app.approbations().empiler(action, std::move(suite));
    Veilleuse::noterFeuVert(app, action.titre);
    app.addHistory(QStringLiteral("✻"), Lf(QStringLiteral("À approuver : %@"), action.ligne()));
    if (action.missionId && action.tacheId && action.bloqueLaTache)
        app.missionStore().transition(*action.missionId, *action.tacheId, EtatTache::BesoinHumain,
                                      Lf(QStringLiteral("approbation en attente : %@"), action.titre));
    app.choreograph(QStringLiteral("approbation-empilee"), true, false);
    rafraichirBadgeDock(app);
    proposerRevueApprobations(app);
}

void trancherApprobation(AppState &app, const QString &id, DecisionApprobation decision, const QString &raison)
{
    const std::optional<ActionEnAttente> action = app.approbations().trancher(id, decision);
    if (!action)
        return;
    const bool tache = action->missionId && action->tacheId;
    if (decision == DecisionApprobation::Refuser) {
        app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Refusé : %@ (rien n'est parti)"), action->ligne()));
        if (tache)
            app.missionStore().transition(*action->missionId, *action->tacheId, EtatTache::EnRevue,
                                          Lf(QStringLiteral("refusé par l'humain : %@"), action->titre));
        const QDateTime maintenant = app.horloge().maintenant();
        Lecon lecon;
        lecon.titre = Lf(QStringLiteral("Refusé : %@"), action->titre);
        lecon.id = Lecons::slug(lecon.titre, maintenant);
        lecon.date = maintenant;
        lecon.agent = toRaw(action->agent);
        if (action->missionId)
            if (const std::optional<Mission> m = app.missionStore().mission(*action->missionId))
                lecon.mission = m->titre;
        lecon.portee = PorteeLecon::globale;
        QString corps = Lf(QStringLiteral("L'action « %@ » a été refusée."), action->ligne());
        if (const QString r = raison.trimmed(); !r.isEmpty())
            corps += QStringLiteral("\n\n") + Lf(QStringLiteral("Raison donnée : %@"), r);
        corps += QStringLiteral("\n\n") + L(QStringLiteral("À l'avenir : ne pas relancer cette action sans accord explicite."));
        lecon.corps = corps;
        app.memoireCrew().enregistrerLecon(lecon);
    } else {
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Approuvé : %@"), action->ligne()));
        if (tache) {
            const QString missionId = *action->missionId, tacheId = *action->tacheId;
            const std::optional<TacheCrew> t = app.missionStore().tache(tacheId);
            if (t && t->etat == EtatTache::BesoinHumain) {
                app.missionStore().transition(missionId, tacheId, EtatTache::EnAttente,
                                              Lf(QStringLiteral("approuvé : %@"), action->titre));
                const QString extrait = Lf(QStringLiteral("Action approuvée par l'humain : %@"), action->ligne());
                app.missionStore().maj(missionId, [&](Mission &m) {
                    for (TacheCrew &x : m.taches)
                        if (x.id == tacheId) {
                            x.reprenable = true;
                            x.journalExtrait = extrait;
                            break;
                        }
                });
                QPointer<AppState> etat(&app);
                QTimer::singleShot(0, &app, [etat, missionId] {
                    if (etat)
                        etat->missionRunner().lancer(missionId);
                });
            }
        }
    }
    if (app.approbations().attentes().isEmpty())
        app.revueApprobationsProposee = false;
    app.choreograph(QStringLiteral("approbation-tranchee"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
}

void expirerApprobation(AppState &app, const QString &id)
{
    const std::optional<ActionEnAttente> action = app.approbations().trancher(id, DecisionApprobation::Refuser);
    if (!action)
        return;
    app.addHistory(QStringLiteral("⌛"), Lf(QStringLiteral("Approbation expirée : %@"), action->ligne()));
    if (app.approbations().attentes().isEmpty())
        app.revueApprobationsProposee = false;
    app.choreograph(QStringLiteral("approbation-tranchee"), true, false);
    rafraichirBadgeDock(app);
}

void differerGeste(AppState &app, AgentKind agent, ApprobationCategorie categorie, const QString &titre,
                   const std::optional<QString> &cible, const std::optional<QString> &detail,
                   const std::optional<QString> &outil, std::function<QCoro::Task<void>()> geste)
{
    ActionEnAttente action;
    action.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    action.agent = agent;
    if (const auto it = app.missionStore().tacheCourante().find(agent); it != app.missionStore().tacheCourante().end()) {
        action.tacheId = *it;
        if (const std::optional<Mission> m = app.missionStore().missionDe(*it))
            action.missionId = m->id;
    }
    action.categorie = categorie;
    action.titre = titre;
    action.cible = cible;
    action.detail = detail;
    action.outil = outil;
    action.bloqueLaTache = true;
    action.creeeA = app.horloge().maintenant();
    QPointer<AppState> etat(&app);
    const std::optional<QString> missionId = action.missionId, tacheId = action.tacheId;
    differerApprobation(app, action, [etat, agent, titre, geste, missionId, tacheId](bool oui) -> QCoro::Task<> {
        if (!oui || !etat)
            co_return;
        // A gesture of a mission closed or a task gone meanwhile does not run any more.
        if (missionId && !etat->missionStore().mission(*missionId))
            co_return;
        if (tacheId && !etat->missionStore().tache(*tacheId))
            co_return;
        etat->orchestrator().enqueue(agent, QStringLiteral("→ ") + titre, [geste]() -> QCoro::Task<void> {
            co_await geste();
        });
    });
}

void differerOutil(AppState &app, const PendingToolCall &call)
{
    const QString qualifie = call.tool.server + u'.' + call.tool.name;
    QPointer<AppState> etat(&app);
    differerGeste(app, AgentKind::Verificateur, ApprobationCategorie::McpEcriture,
                  MCPHumanize::title(qualifie, call.intent), call.resolvedTarget, call.argsJSON, qualifie,
                  [etat, call]() -> QCoro::Task<void> {
                      if (!etat)
                          co_return;
                      MCPRunner runner(*etat);
                      co_await runner.execute(call.tool, call.argsJSON, call.requestText, call.intent);
                  });
}

QList<Approbations::Decision> trancherLotApprobations(AppState &app, const RegleApprobation &regle)
{
    const QList<ActionEnAttente> lot = app.approbations().attentes();
    const QStringList orphelines = Approbations::exclusionsOrphelines(lot, regle);
    const QList<Approbations::Decision> decisions = Approbations::decider(lot, regle);
    for (const Approbations::Decision &d : decisions)
        trancherApprobation(app, d.id, d.decision, QString());
    QString resume = Approbations::resume(decisions);
    if (!orphelines.isEmpty())
        resume += u' ' + Lf(QStringLiteral("Rien ne correspondait à « %@ »."), orphelines.join(QStringLiteral(", ")));
    app.addHistory(QStringLiteral("✓"), resume);
    app.say(resume);
    return decisions;
}
