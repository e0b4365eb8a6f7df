// A card's buttons, rows and forms: a phrase submitted as typed, or the action written into
// the card carried out without a brain re-reading it.
#include "workshop/AtelierStore.h"

#include "workshop/ModeleCarteGeneree.h"

#include "mcp/CartesOutils.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "missions/ApprobationsEtat.h"
#include "orchestrator/Orchestrator.h"
#include "scenes/TuilesUtilitaires.h"
#include "shell/RouteDecision.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QJsonDocument>
#include <QJsonObject>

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
        demanderFeuVertLinear(envoi, action.issueId.value_or(QString()));
        return;
    }
    app.orchestrator().dispatchStructured(envoi.decision, envoi.query);
}

void AtelierStore::demanderFeuVertLinear(const Envoi &envoi, const QString &issue)
{
    // With the approvals queue on, the Linear road itself holds the write there.
    if (modeApprobation(app) == ModeApprobation::differe) {
        app.orchestrator().dispatchStructured(envoi.decision, envoi.query);
        return;
    }
    // Held on the card of guarded tool calls, with its guard against a hasty click and its held
    // Ctrl+Return; the write goes only on the user's green light.
    const bool commentaire = !envoi.decision.state && envoi.decision.intent.startsWith(QStringLiteral("commenter"));
    QJsonObject arguments{{QStringLiteral("issue"), issue}};
    if (commentaire && envoi.decision.comment)
        arguments.insert(QStringLiteral("comment"), *envoi.decision.comment);
    if (!commentaire)
        arguments.insert(QStringLiteral("état"), envoi.decision.state.value_or(QStringLiteral("terminé")));
    const MCPTool ecriture{.server = QStringLiteral("linear"),
                           .name = commentaire ? QStringLiteral("commenter") : QStringLiteral("changer l'état"),
                           .description = envoi.query,
                           .schemaJSON = {},
                           .policy = MCPToolPolicy::guarded};
    QPointer<AtelierStore> moi(this);
    PendingToolCall appel{QUuid::createUuid(),
                          ecriture,
                          QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)),
                          envoi.query,
                          envoi.decision.intent,
                          issue.isEmpty() ? std::nullopt : std::optional(issue),
                          app.horloge().maintenant()};
    appel.surFeuVert = [moi, envoi] {
        if (moi)
            moi->app.orchestrator().dispatchStructured(envoi.decision, envoi.query);
    };
    app.mcpCockpit().requestGreenLight(std::move(appel));
}
