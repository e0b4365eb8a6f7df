// The request road's steps of the orchestrator itself: the question it waits on, a crew role
// called by name, and routing by a language model.
#include "orchestrator/RouteDemande.h"

#include "door/PorteApplication.h"
#include "intents/CrewName.h"
#include "kit/texte/Graphemes.h"
#include "mcp/MCPHumanize.h"
#include "orchestrator/Agents.h"
#include "orchestrator/Orchestrator.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EntreeDemandes.h"

namespace EtapesOrchestrateur {

// An open question left unanswered for three minutes is given up; the request goes on.
bool questionExpiree(Orchestrator &o, const Demande &)
{
    AppState &app = o.etat();
    const auto &question = o.pendingClarification();
    if (question && question->openEnded && question->askedAt.msecsTo(app.horloge().maintenant()) > 180'000) {
        o.setPendingClarification(std::nullopt);
        app.addHistory(QStringLiteral("•"), L(QStringLiteral("Question restée sans réponse — abandonnée.")));
    }
    return false;
}

// The question waiting for an answer.
QCoro::Task<bool> question(Orchestrator &o, const Demande &d)
{
    AppState &app = o.etat();
    const auto &attente = o.pendingClarification();
    if (!attente)
        co_return false;
    // Giving the question up is anyone's, the door's too: only answering it may be the user's.
    static const QStringList annulations{"annule",     "annuler",       "abandonne",
                                         "abandonner", "laisse tomber", "stop"};
    if (annulations.contains(d.normal)) {
        o.cancelClarification();
        co_return true;
    }
    // An agent must not approve its own work: the door's requests never answer such a question,
    // and the door tells its caller so.
    if (attente->humainSeulement && app.entree().tourDeLaPorte()) {
        if (d.mots < 6) {
            const QString refus = L(QStringLiteral(
                "La porte de commande ne répond pas à cette question : réponds au micro ou dans la barre."));
            app.addHistory(QStringLiteral("✕"), refus);
            if (o.porte)
                o.porte->noterRefus(refus);
            co_return true;
        }
        co_return false;
    }
    // An open question is left to routing, which decides whether the request answers it.
    if (attente->openEnded)
        co_return false;
    const PendingClarification fermee = *attente;
    o.setPendingClarification(std::nullopt);
    if (d.mots >= 6)
        co_return false;
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Précision reçue : « %@ »"), d.texte));
    if (fermee.resume)
        co_await fermee.resume(d.texte);
    co_return true;
}

// A crew role called by name.
bool appelDirect(Orchestrator &o, const Demande &d)
{
    const auto appel = Orchestrator::addressedAgent(d);
    if (!appel)
        return false;
    AppState &app = o.etat();
    const auto [kind, reste] = *appel;
    app.addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Appel direct : %@ (%@)"), crewName(kind), AgentKinds::title(kind)));
    QString ordre = reste;
    std::optional<QString> suiteOrdre;
    if (const auto coupe = Orchestrator::splitFirstFollowup(reste)) {
        ordre = coupe->head;
        suiteOrdre = coupe->tail;
    }
    RouteDecision decision = Orchestrator::heuristic(ordre.isEmpty() ? d.texte : ordre, app);
    decision.agent = kind;
    decision.followup = suiteOrdre;
    app.say(Lf(QStringLiteral("%@ sur le coup"), crewName(kind)));
    const QString query = ordre.isEmpty() ? d.texte : ordre;
    o.enqueue(kind, QStringLiteral("→ ") + crewName(kind),
              [&o, vivant = o.vivant(), decision, query]() -> QCoro::Task<void> {
                  Agents agents(o.etat());
                  co_await agents.run(decision.agent, query, decision);
                  if (*vivant)
                      co_await o.suite(decision, false);
              });
    return true;
}

// Routing by a language model (the rule-based router last); the decision is carried out on its
// crew role's queue.
QCoro::Task<bool> routage(Orchestrator &o, const Demande &d)
{
    AppState &app = o.etat();
    const auto vivant = o.vivant();
    app.beginActivity(L(QStringLiteral("Routage…")));
    const auto coupe = Orchestrator::splitFirstFollowup(d);
    const RouteDecision decision = co_await o.route(d.texte, d.plie, coupe);
    if (!*vivant)
        co_return true;
    app.endActivity();
    const auto &attente = o.pendingClarification();
    if (attente && attente->openEnded && (decision.answersPending || decision.intent == u"incompris")) {
        const PendingClarification question = *attente;
        o.setPendingClarification(std::nullopt);
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Précision reçue : « %@ »"), d.texte));
        if (question.resume)
            co_await question.resume(d.texte);
        co_return true;
    }
    if (decision.intent == u"incompris") {
        o.incompris(d.texte, decision);
        co_return true;
    }
    app.addHistory(QStringLiteral("⟳"),
                   Lf(QStringLiteral("Routé vers l'agent %@ (%@)"), AgentKinds::title(decision.agent), decision.intent));
    if (!decision.intent.isEmpty())
        app.say(MCPHumanize::capitalizedFirst(decision.intent));
    const QString query = coupe ? coupe->head : d.texte;
    o.enqueue(decision.agent, QStringLiteral("→ agent ") + AgentKinds::title(decision.agent),
              [&o, vivant, decision, query]() -> QCoro::Task<void> {
                  Agents agents(o.etat());
                  co_await agents.run(decision.agent, query, decision);
                  if (*vivant)
                      co_await o.suite(decision, true);
              });
    co_return true;
}

} // namespace EtapesOrchestrateur
