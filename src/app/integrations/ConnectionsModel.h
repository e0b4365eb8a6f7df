#pragma once

#include "brains/BrainTotals.h"
#include "mcp/MCPTool.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class HotesSSHModele;

// What the connections pane knows of the cockpit's outside connections: each catalogue
// service's values and last check, the brains and the day's usage, the MCP servers and their
// statuses. It records OAuth outcomes and switches back on the servers of a service just
// connected. GUI thread; the key lookups of a reload run off it, and the new states are
// published when they return.
class ConnectionsModel : public QObject
{
    Q_OBJECT
    // The SSH hosts (HotesSSHModele), read from the user's home; not re-read by `reload`.
    Q_PROPERTY(QObject *hotes READ hotesVue CONSTANT)
public:
    struct ServiceState {
        QMap<QString, QString> values; // by field key; empty when nothing is stored
        bool testing = false;
        bool awaiting = false; // an OAuth authorisation is awaited
        bool connected = false;
        bool success = false;
        std::optional<QString> message;
        bool operator==(const ServiceState &) const = default;
    };
    struct BrainRowInfo {
        QString id, name;
        bool up = false;
        bool operator==(const BrainRowInfo &) const = default;
    };

    explicit ConnectionsModel(QObject *parent = nullptr);
    ~ConnectionsModel() override;

    // Everything but the SSH hosts, read again.
    void reload();
    // Switches back on the switched-off MCP servers of `service`, then asks for a reload of the
    // connections. Nothing is written when none is switched off.
    void reveilleServeurMCP(const QString &service);
    // The names to switch back on: switched-off servers named as the service, or whose
    // catalogue name is it, in their order.
    static QStringList serveursAReveiller(const QString &service, const QList<std::pair<QString, bool>> &parmi);

    QMap<QString, ServiceState> states;
    bool claudeUp = false;
    bool codexUp = false;
    QList<BrainRowInfo> brainRows;
    QMap<QString, QString> taskBrains;
    BrainTotals usageToday;
    QMap<QString, BrainTotals> usageByTask;
    QStringList mcpServers;
    QList<MCPServerStatus> mcpStatuses;

    HotesSSHModele &hotes() const { return *m_hotes; }
    QObject *hotesVue() const;

signals:
    // After each publication of `states`, and of the other fields.
    void statesChanged();
    void changed();

private:
    void reloadMCPServers();
    void handleOAuthResult(const std::optional<QString> &provider, bool ok, const std::optional<QString> &message);
    void reloadValues(const QString &service);

    // The reads of the latest reload only are published.
    quint64 m_generation = 0;
    std::shared_ptr<bool> m_vivant = std::make_shared<bool>(true);
    std::unique_ptr<HotesSSHModele> m_hotes;
};
