#include "mcp/MCPRunner.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPHumanize.h"
#include "mcp/MCPManager.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>
#include <QUuid>

namespace {

constexpr AgentKind verificateur = AgentKind::Verificateur;

void noterEchec(AppState &app, const MCPTool &tool, const QString &argsJSON, const std::optional<QString> &followUp,
                const std::optional<QString> &intent, const QString &contexte)
{
    CockpitMCP &mcp = app.mcpCockpit();
    const QString phrase = followUp.value_or(QString()).trimmed();
    if (!mcp.noterBench || phrase.isEmpty())
        return;
    mcp.noterBench({phrase, intent, tool.id(), argsJSON, QStringLiteral("mcpError"), contexte});
}

QCoro::Task<> resumer(QPointer<AppState> app, ToolResultCardModel carte, MCPTool tool, QString brut)
{
    std::optional<QString> phrase;
    const std::function disponible = app->mcpCockpit().cerveau.disponible.fonction();
    const std::function completer = app->mcpCockpit().cerveau.completer.fonction();
    if (disponible && completer && disponible()) {
        const QString prompt = MCPRunner::promptResume(tool.id(), brut);
        const auto reponse = co_await completer(prompt, MCPRunner::delaiResume, BrainTask::summary);
        if (!app)
            co_return;
        if (reponse) {
            const QString t = reponse->trimmed();
            if (Graphemes::compter(t) <= 220 && !t.contains(u'{'))
                phrase = t;
        }
    }
    const QString s = MCPHumanize::tidyMoney(phrase.value_or(MCPRunner::speakableSummary(tool, brut)));
    app->mcpCockpit().setToolResultSummary(carte.id, s);
    app->say(s);
}

QCoro::Task<> executer(QPointer<AppState> app, MCPTool tool, QString argsJSON, std::optional<QString> followUp,
                       std::optional<QString> intent)
{
    const QString q = tool.id();
    if (app->veilleuse() && tool.policy != MCPToolPolicy::read) {
        const QString etiquette = tool.policy == MCPToolPolicy::guarded ? QStringLiteral("feu vert requis") : QStringLiteral("écriture");
        app->log(verificateur, QStringLiteral("✕"),
                 QStringLiteral("La veilleuse ne laisse rien partir — %1 [%2] non exécuté").arg(q, etiquette));
        CockpitMCP &mcp = app->mcpCockpit();
        if (mcp.differerOutil) {
            mcp.differerOutil(PendingToolCall{QUuid::createUuid(), tool, argsJSON, followUp.value_or(QString()), intent,
                                              std::nullopt, app->horloge().maintenant()});
            app->addHistory(QStringLiteral("☾"), Lf(QStringLiteral("Geste retenu (veilleuse) : %@ — à confirmer au réveil"), q));
        } else {
            // A cockpit without the approvals queue keeps nothing for the morning: say so
            // rather than promise it.
            app->addHistory(QStringLiteral("☾"),
                            Lf(QStringLiteral("Geste retenu (veilleuse) : %@ — rien n'est parti, à redemander au réveil"), q));
        }
        app->setStatus(verificateur, AgentStatus::Idle);
        co_return;
    }

    app->setStatus(verificateur, AgentStatus::Working);
    app->log(verificateur, QStringLiteral("✻"), QStringLiteral("Outil %1 [%2]").arg(q, label(tool.policy)));
    if (!argsJSON.isEmpty() && argsJSON != QStringLiteral("{}"))
        app->log(verificateur, QStringLiteral("•"), QStringLiteral("Arguments : ") + Graphemes::debut(argsJSON, 120));
    app->log(verificateur, QStringLiteral("⟳"), QStringLiteral("Appel du serveur %1…").arg(tool.server));

    const auto reponse = co_await app->mcp().call(tool, argsJSON, MCPRunner::delaiAppel, followUp);
    if (!app)
        co_return;
    if (!reponse) {
        const QString description = reponse.error().description();
        app->log(verificateur, QStringLiteral("✕"), description);
        app->addHistory(QStringLiteral("✕"), q + QStringLiteral(" : ") + description);
        app->showToast(Lf(QStringLiteral("%@ : échec"), tool.name));
        app->setStatus(verificateur, AgentStatus::Error);
        noterEchec(*app, tool, argsJSON, followUp, intent, QStringLiteral("échec appel"));
        co_return;
    }
    app->log(verificateur, QStringLiteral("⟳"),
             QStringLiteral("Réponse reçue (%1 caractères) — résumé en cours…").arg(Graphemes::compter(reponse->text)));

    ToolResultCardModel carte{QUuid::createUuid(), q, intent, {}, std::nullopt, app->horloge().maintenant()};
    if (reponse->isError) {
        app->log(verificateur, QStringLiteral("✕"), Graphemes::debut(reponse->text, 400));
        app->addHistory(QStringLiteral("✕"), Lf(QStringLiteral("%@ : erreur serveur"), q));
        app->showToast(Lf(QStringLiteral("%@ : erreur — détail sur la carte"), tool.name));
        noterEchec(*app, tool, argsJSON, followUp, intent, QStringLiteral("erreur serveur"));
        carte.text = ToolResultCardModel::prettify(reponse->text);
        carte.summary = L(QStringLiteral("Erreur renvoyée par le serveur."));
        app->mcpCockpit().addToolResult(carte);
        app->setStatus(verificateur, AgentStatus::Error);
        co_return;
    }

    const QString corps = reponse->text.isEmpty() ? L(QStringLiteral("(réponse vide)")) : reponse->text;
    app->log(verificateur, QStringLiteral("✓"), q + QStringLiteral(" terminé"));
    app->addHistory(QStringLiteral("✓"), q + QStringLiteral(" ✓"));
    carte.text = ToolResultCardModel::prettify(corps);
    app->mcpCockpit().addToolResult(carte);
    app->showToast(tool.name + QStringLiteral(" ✓"));
    app->setStatus(verificateur, AgentStatus::Done);
    if (!std::holds_alternative<Scenes::Overview>(app->scene()))
        app->setScene(Scenes::Overview{}, QStringLiteral("tool-result"));
    co_await resumer(app, carte, tool, corps);
}

QCoro::Task<> lancer(QPointer<AppState> app, QString toolRef, QString argsJSON, QString requestText,
                     std::optional<QString> intent)
{
    app->setStatus(verificateur, AgentStatus::Working);
    const auto tool = app->mcp().tool(toolRef);
    if (!tool) {
        app->log(verificateur, QStringLiteral("✕"), QStringLiteral("Outil MCP introuvable : ") + toolRef);
        app->setStatus(verificateur, AgentStatus::Error);
        co_return;
    }
    CockpitMCP &mcp = app->mcpCockpit();
    if (mcp.reprendreSlack &&
        (tool->server == QStringLiteral("slack") || Pliage::plier(requestText).contains(QStringLiteral("slack")))) {
        const auto reprendre = mcp.reprendreSlack.fonction();
        const MCPTool outil = *tool;
        const bool pris = co_await reprendre(outil, argsJSON, requestText, intent);
        if (!app || pris)
            co_return;
    }
    const MCPTool outil = *tool;
    const std::optional<QString> suite = requestText;
    switch (outil.policy) {
    case MCPToolPolicy::read:
        co_await executer(app, outil, argsJSON, suite, intent);
        co_return;
    case MCPToolPolicy::write:
        app->addHistory(QStringLiteral("⟳"), Lf(QStringLiteral("Écriture %@ — exécution annoncée"), outil.id()));
        co_await executer(app, outil, argsJSON, suite, intent);
        co_return;
    case MCPToolPolicy::guarded: {
        app->setStatus(verificateur, AgentStatus::Idle);
        const QString repare = co_await app->mcp().validateAndRepair(outil, argsJSON, suite, std::nullopt);
        if (!app)
            co_return;
        app->mcpCockpit().requestGreenLight(PendingToolCall{QUuid::createUuid(), *tool, repare, requestText, intent,
                                                            std::nullopt, app->horloge().maintenant()});
        co_return;
    }
    }
}

} // namespace

QCoro::Task<> MCPRunner::run(QString toolRef, QString argsJSON, QString requestText, std::optional<QString> intent)
{
    const QPointer<AppState> etat(&app);
    return lancer(etat, toolRef, argsJSON, requestText, intent);
}

QCoro::Task<> MCPRunner::execute(MCPTool tool, QString argsJSON, std::optional<QString> followUp, std::optional<QString> intent)
{
    const QPointer<AppState> etat(&app);
    return executer(etat, tool, argsJSON, followUp, intent);
}

QString MCPRunner::speakableSummary(const MCPTool &tool, const QString &text)
{
    const QString titre = MCPHumanize::title(tool.id(), std::nullopt);
    QString premiere;
    for (const QString &ligne : text.split(u'\n'))
        if (!ligne.isEmpty()) {
            premiere = ligne;
            break;
        }
    if (Graphemes::compter(premiere) > 120 || premiere.contains(u'{') || premiere.contains(u'['))
        return titre + QStringLiteral(" terminé, résultat sur la carte.");
    return titre + QStringLiteral(" : ") + premiere;
}

QString MCPRunner::promptResume(const QString &toolQualified, const QString &rawText)
{
    return QStringLiteral("Tu assistes un agent de support client francophone. Un outil (« ") + toolQualified +
           QStringLiteral(" ») vient de renvoyer ce résultat :\n") + Graphemes::debut(rawText, 1800) +
           QStringLiteral("\n\nRéponds avec UNE seule phrase française courte (< 25 mots), factuelle, avec les\n"
                          "chiffres importants (montants, quantités, devises). Aucun JSON, aucun préambule.\n"
                          "Un montant renvoyé en CENTIMES s'écrit en euros, virgule décimale\n"
                          "(5500 → « 55,00 € »). Ne montre JAMAIS la valeur en centimes.");
}
