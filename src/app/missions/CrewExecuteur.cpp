#include "missions/CrewExecuteur.h"

#include "missions/FileApprobations.h"
#include "missions/HeadlessTexte.h"
#include "orchestrator/Agents.h"
#include "orchestrator/Orchestrator.h"
#include "shell/AgentFeedStore.h"
#include "shell/RouteDecision.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

namespace {

const AgentPanel *panneau(AppState &app, AgentKind role)
{
    for (const AgentPanel &p : app.agentFeed().agents())
        if (p.kind == role)
            return &p;
    return nullptr;
}


} // namespace

CrewExecuteur::Trace CrewExecuteur::releve(AppState &app, AgentKind role)
{
    Trace t;
    if (const AgentPanel *p = panneau(app, role); p && !p->logs.isEmpty())
        t.derniereLigne = p->logs.last().id;
    if (const auto &q = app.orchestrator().pendingClarification())
        t.questionA = q->askedAt;
    return t;
}

ResultatTache CrewExecuteur::issue(AppState &app, const TacheCrew &tache, const Trace &avant)
{
    for (const ActionEnAttente &a : app.approbations().pourTache(tache.id)) {
        if (!a.bloqueLaTache)
            continue;
        QString texte = a.titre;
        if (a.cible && !a.cible->isEmpty())
            texte += QStringLiteral(" → ") + *a.cible;
        return Resultats::BesoinHumain{Lf(QStringLiteral("en attente d'approbation : %@"), texte)};
    }
    // A question or an error decides only when this task's work raised it: the same one left
    // by earlier work of the role would otherwise hold every later task.
    const auto &q = app.orchestrator().pendingClarification();
    if (q && q->agent && *q->agent == tache.agent && (!avant.questionA || *avant.questionA != q->askedAt))
        return Resultats::BesoinHumain{q->prompt};
    if (const AgentPanel *p = panneau(app, tache.agent)) {
        const bool neuf = !p->logs.isEmpty() && (!avant.derniereLigne || *avant.derniereLigne != p->logs.last().id);
        if (p->status == AgentStatus::Error && neuf)
            return Resultats::Echec{p->errorRemedy().value_or(L(QStringLiteral("échec de l'agent")))};
    }
    return Resultats::Terminee{};
}

QCoro::Task<ResultatTache> CrewExecuteur::executer(TacheCrew tache, Mission mission)
{
    RouteDecision decision;
    decision.agent = tache.agent;
    decision.intent = L(QStringLiteral("mission"));
    const QString consigne = MissionContexte::consigne(tache, mission);
    AppState *etat = &app;
    QPointer<AppState> garde(etat);
    const Trace avant = releve(*etat, tache.agent);
    Agents agents(*etat);
    co_await agents.run(tache.agent, consigne, decision);
    if (!garde)
        co_return Resultats::Echec{L(QStringLiteral("échec de l'agent"))};
    co_return issue(*etat, tache, avant);
}
