#pragma once

#include "brains/BrainTask.h"
#include "mcp/CartesOutils.h"
#include "mcp/MCPManager.h"
#include "shell/Crochet.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class ToolResultsModel;

Q_MOC_INCLUDE("mcp/ToolResultsModel.h")

// The cockpit's side of the MCP client: it starts the servers after launch, publishes their
// statuses, holds a guarded call for the user's green light and keeps the tool-result cards.
// Parts of the cockpit not built yet plug in through the hooks below; an empty hook does
// nothing.
class CockpitMCP : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList mcpStatuses READ statutsPourVue NOTIFY mcpStatusesChanged)
    Q_PROPERTY(QVariantMap pendingTool READ pendingPourVue NOTIFY pendingToolChanged)
    Q_PROPERTY(ToolResultsModel *toolResults READ toolResultsPtr CONSTANT)
public:
    static constexpr QLatin1StringView mcpPendingCardId{"card.mcp.pending"};

    CockpitMCP(AppState &app, MCPManager::Options options = {});
    ~CockpitMCP() override;

    MCPManager &mcp() const { return *m_mcp; }

    // Once after launch, never in demo mode: wires the manager to the cockpit and starts it.
    void startMCP();
    // The MCP share of the integrations refresh.
    void reloadMCP();
    const QList<MCPServerStatus> &mcpStatuses() const { return m_statuses; }

    // The held call: at most one; a new request replaces it without a word.
    const std::optional<PendingToolCall> &pendingTool() const { return m_pending; }
    void requestGreenLight(PendingToolCall call);
    Q_INVOKABLE void confirmPendingTool();
    Q_INVOKABLE void cancelPendingTool();

    ToolResultsModel &toolResults() const { return *m_resultats; }
    void addToolResult(ToolResultCardModel carte);
    void setToolResultSummary(const QUuid &id, const QString &summary);
    void removeToolResult(const QUuid &id);
    // The card's close button, given the card's UUID text.
    Q_INVOKABLE void fermerResultat(const QString &cardId) { removeToolResult(QUuid::fromString(cardId)); }

    // The language model for argument repairs and result summaries: the brains' cascade.
    struct Cerveau {
        Crochet<bool()> disponible{"CockpitMCP::Cerveau::disponible"};
        Crochet<QCoro::Task<std::optional<QString>>(QString prompt, double timeout, BrainTask task)>
            completer{"CockpitMCP::Cerveau::completer"};
    };
    Cerveau cerveau;

    // One line of the lived-command bench.
    struct GesteBench {
        QString phrase;
        std::optional<QString> intent;
        QString tool;
        QString argsJSON;
        QString signal;
        std::optional<QString> context;
    };

    // Hooks: the approvals queue (and whether it takes green lights now), the orchestrator's
    // chained requests, the bench, the night log and the Slack hand-off (true when it takes
    // the request over). The queue is plugged in at construction; the others come later.
    Crochet<void(const PendingToolCall &)> differerOutil{"CockpitMCP::differerOutil"};
    Crochet<bool()> modeApprobationFile{"CockpitMCP::modeApprobationFile"};
    Crochet<void()> advanceChainIfClear{"CockpitMCP::advanceChainIfClear"};
    Crochet<void(const QString &raison)> abandonDeferredChain{"CockpitMCP::abandonDeferredChain"};
    Crochet<void(const GesteBench &)> noterBench{"CockpitMCP::noterBench"};
    Crochet<void(const QString &titre)> noterNuit{"CockpitMCP::noterNuit"};
    Crochet<QCoro::Task<bool>(MCPTool tool, QString argsJSON, QString requestText,
                              std::optional<QString> intent)>
        reprendreSlack{"CockpitMCP::reprendreSlack"};

signals:
    void mcpStatusesChanged();
    void pendingToolChanged();

private:
    void surStatuts(const QList<MCPServerStatus> &statuts);
    QVariantList statutsPourVue() const;
    QVariantMap pendingPourVue() const;
    ToolResultsModel *toolResultsPtr() const { return m_resultats.get(); }

    AppState &app;
    std::unique_ptr<MCPManager> m_mcp;
    std::unique_ptr<ToolResultsModel> m_resultats;
    QList<MCPServerStatus> m_statuses;
    std::optional<PendingToolCall> m_pending;
    bool m_demarre = false;
};
