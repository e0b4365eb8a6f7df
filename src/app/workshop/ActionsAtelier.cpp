// A card's buttons, rows and forms: a phrase submitted as typed, or the action written into
// the card carried out without a brain re-reading it.
#include "workshop/AtelierStore.h"

#include "workshop/ModeleCarteGeneree.h"

#include "mcp/CartesOutils.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/RouteDecision.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace {

bool nonVide(const std::optional<QString> &t) { return t && !t->isEmpty(); }

} // namespace

void AtelierStore::submitGenerativeIntent(const QString &phrase)
{
    app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Depuis la carte : « %@ »"), phrase));
    app.submit(phrase, false);
}

std::optional<AtelierStore::DirectDispatchPlan> AtelierStore::buildDirectDispatch(const GenAction &action,
                                                                                  const QString &phrase) const
{
    RouteDecision d;
    switch (action.verb) {
    case GenAction::Verb::mission: {
        const QString texte = (action.text ? *action.text : phrase).trimmed();
        if (texte.isEmpty())
            return std::nullopt;
        d.agent = AgentKind::Chef;
        d.intent = QStringLiteral("lancer une mission");
        return DirectDispatchPlan{Envoi{d, texte}};
    }
    case GenAction::Verb::linearComment: {
        if (!nonVide(action.issueId))
            return std::nullopt;
        d.agent = AgentKind::Verificateur;
        d.intent = QStringLiteral("commenter une issue Linear");
        d.target = QStringLiteral("linear");
        if (nonVide(action.text))
            d.comment = action.text;
        const QString query = QStringLiteral("commente ") + *action.issueId
                              + (nonVide(action.text) ? QStringLiteral(" : ") + *action.text : QString());
        return DirectDispatchPlan{Envoi{d, query}};
    }
    case GenAction::Verb::linearState: {
        if (!nonVide(action.issueId))
            return std::nullopt;
        d.agent = AgentKind::Verificateur;
        d.intent = QStringLiteral("changer l'état d'une issue Linear");
        d.target = QStringLiteral("linear");
        if (nonVide(action.state))
            d.state = action.state;
        const QString query = QStringLiteral("passe ") + *action.issueId + QStringLiteral(" en ")
                              + (nonVide(action.state) ? *action.state : QStringLiteral("terminé"));
        return DirectDispatchPlan{Envoi{d, query}};
    }
    case GenAction::Verb::open: {
        static const QStringList cibles{"poste", "missions", "crew", "memoire", "notes"};
        if (!action.target || !cibles.contains(*action.target))
            return std::nullopt;
        return DirectDispatchPlan{Regard{*action.target}};
    }
    case GenAction::Verb::mcp: {
        if (!nonVide(action.tool))
            return std::nullopt;
        const QList<MCPTool> &outils = app.mcp().tools();
        if (std::none_of(outils.begin(), outils.end(), [&](const MCPTool &t) { return t.id() == *action.tool; }))
            return std::nullopt;
        d.agent = AgentKind::Verificateur;
        d.intent = QStringLiteral("outil ") + *action.tool;
        d.tool = action.tool;
        d.toolArgsJSON = action.argsJSON.value_or(QStringLiteral("{}"));
        return DirectDispatchPlan{Envoi{d, phrase.isEmpty() ? QStringLiteral("outil ") + *action.tool : phrase}};
    }
    }
    return std::nullopt;
}

void AtelierStore::actionDepuisCarte(const QVariant &action, const QString &repli)
{
    if (const auto a = ModeleCarteGeneree::actionDepuis(action))
        submitGenerativeAction(*a, repli);
    else
        submitGenerativeIntent(repli);
}

void AtelierStore::basculerPause(const QString &id)
{
    if (const GenerativeCardModel *c = carte(QUuid::fromString(id)))
        pauseInstrument(c->id, !c->paused);
}

void AtelierStore::submitGenerativeAction(const GenAction &action, const QString &fallback)
{
    const auto plan = buildDirectDispatch(action, fallback);
    if (!plan) {
        app.addHistory(QStringLiteral("•"),
                       Lf(QStringLiteral("Depuis la carte (repli phrase) : « %@ »"), fallback));
        app.submit(fallback, false);
        return;
    }
    if (const auto *regard = std::get_if<Regard>(&plan->cas)) {
        app.addHistory(QStringLiteral("•"),
                       Lf(QStringLiteral("Depuis la carte : au regard → %@"), regard->cible));
        TuilesUtilitaires::focusCible(app, regard->cible);
        return;
    }
    const Envoi &envoi = std::get<Envoi>(plan->cas);
    app.addHistory(QStringLiteral("•"),
                   Lf(QStringLiteral("Depuis la carte (action directe) : %@"), envoi.decision.intent));
    // What a card holds was written by a model fed outside data: a write to Linear or to a
    // tool that does more than read waits for the user's « vas-y », whatever the label says.
    if (envoi.decision.tool) {
        const auto outil = app.mcp().tool(*envoi.decision.tool);
        if (outil && outil->policy != MCPToolPolicy::read) {
            app.mcpCockpit().requestGreenLight(PendingToolCall{QUuid::createUuid(), *outil,
                                                               envoi.decision.toolArgsJSON.value_or(QStringLiteral("{}")),
                                                               envoi.query, envoi.decision.intent, std::nullopt,
                                                               app.horloge().maintenant()});
            return;
        }
    }
    if (envoi.decision.target == QStringLiteral("linear")) {
        demanderFeuVertLinear(envoi);
        return;
    }
    app.orchestrator().dispatchStructured(envoi.decision, envoi.query);
}

void AtelierStore::demanderFeuVertLinear(const Envoi &envoi)
{
    const QString question =
        Lf(QStringLiteral("Écrire sur Linear depuis la carte : « %@ ». Dites « vas-y » pour le faire."), envoi.query);
    app.addHistory(QStringLiteral("✻"), Lf(QStringLiteral("Feu vert demandé : %@"), envoi.query));
    app.say(question);
    app.showToast(question);
    Orchestrator &o = app.orchestrator();
    QPointer<AtelierStore> moi(this);
    o.setPendingClarification(PendingClarification{
        question, std::nullopt, std::nullopt, false, app.horloge().maintenant(),
        [moi, envoi](QString reponse) -> QCoro::Task<void> {
            if (moi && Orchestrator::greenLightVerdict(reponse).value_or(false))
                moi->app.orchestrator().dispatchStructured(envoi.decision, envoi.query);
            else if (moi)
                moi->app.addHistory(QStringLiteral("✕"), Lf(QStringLiteral("Annulé : %@ (rien n'a été exécuté)"), envoi.query));
            co_return;
        }});
}
