#pragma once

#include "mcp/MCPConnection.h"
#include "mcp/MCPError.h"
#include "mcp/MCPSchemaCheck.h"
#include "mcp/MCPServerConfig.h"
#include "mcp/MCPTool.h"
#include "shell/Crochet.h"

#include <QMap>
#include <QObject>
#include <QSet>

#include <QCoroTask>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

// The cockpit's one owner of MCP servers, on the GUI thread: one connection per enabled entry
// of mcp.json, the catalogue of every listed tool with its policy, one published status per
// server, and tool calls with their arguments checked and, when they break the schema,
// repaired by a language model.
class MCPManager : public QObject {
    Q_OBJECT
public:
    using SurEvenement = std::function<void(const QString &glyph, const QString &texte)>;
    // A language model's answer to a prompt, or nothing.
    using RepairBrain = std::function<QCoro::Task<std::optional<QString>>(QString prompt)>;

    struct Options {
        MCPConnection::Reglages reglages{};
        // The entries of mcp.json; MCPConfigFile::load when left out.
        std::function<QList<MCPServerConfig>()> charger{};
    };

    MCPManager();
    explicit MCPManager(Options options);
    ~MCPManager() override;

    // Brings the connections in line with mcp.json; the starts finish later.
    void reload(SurEvenement onEvent);
    // Normalises the arguments, repairs them when they break the schema, sends them; a reading
    // tool that the server refuses for its arguments is repaired and sent once more.
    QCoro::Task<std::expected<MCPCallResult, MCPError>> call(MCPTool tool, QString argsJSON, double timeout,
                                                             std::optional<QString> requestText);
    // Qualified or bare, any case; then a name that ends the other.
    std::optional<MCPTool> tool(const QString &named) const;
    // The arguments to use: the incoming ones unless the repair brain finds better.
    QCoro::Task<QString> validateAndRepair(MCPTool tool, QString argsJSON, std::optional<QString> requestText,
                                           std::optional<QString> serverError);
    // One line a tool, for the router's prompt.
    QString routingCatalogCompact(int maxTools) const;
    static QStringList requiredArgs(const QString &schema);
    static QString repairPrompt(const MCPTool &tool, const QString &argsJSON, const std::optional<QString> &requestText,
                                const std::optional<QString> &serverError, const MCPSchemaCheck::Verdict &verdict);

    const QList<MCPServerStatus> &statuses() const { return m_statuses; }
    // For the connections started from now on (tests shorten the time-outs).
    void setReglages(MCPConnection::Reglages reglages) { m_options.reglages = reglages; }
    const QList<MCPTool> &tools() const { return m_tools; }

    // Set by the application.
    Crochet<void(const QList<MCPServerStatus> &)> onStatusChange{"MCPManager::onStatusChange"};
    RepairBrain repairBrain;

    // At quit: every server's group asked to end, killed after the grace, reaped.
    void arreterTout(std::chrono::milliseconds grace);

signals:
    void statusesChanged();

private:
    using Connexion = std::shared_ptr<MCPConnection>;

    QCoro::Task<std::expected<MCPCallResult, MCPError>> appeler(MCPTool tool, QString argsJSON, double timeout,
                                                                std::optional<QString> requestText);
    QCoro::Task<QString> reparer(MCPTool tool, QString argsJSON, std::optional<QString> requestText,
                                 std::optional<QString> serverError);
    void poursuivre(const QList<MCPServerConfig> &entrees, const QList<QStringList> &manquantes, const SurEvenement &onEvent);
    QCoro::Task<> connecter(MCPServerConfig entree, SurEvenement onEvent);
    QCoro::Task<> relancerSiArrete(Connexion connexion, MCPServerConfig entree, SurEvenement onEvent);
    void upsertStatus(const QString &nom, MCPServerStatus::Etat etat, const QString &detail, int toolCount);
    void retirer(const QString &nom);
    void surFinConnexion(const QString &nom, const std::weak_ptr<MCPConnection> &connexion, const MCPError &erreur);
    QList<Connexion> vivantes();

    Options m_options;
    QList<MCPServerStatus> m_statuses;
    QMap<QString, Connexion> m_connections;
    QList<MCPTool> m_tools;
    QSet<QString> m_pendingConnects;
    QList<std::weak_ptr<MCPConnection>> m_creees; // every connection made, for quit
    qint64 m_generation = 0;
};

// Known connectors: a canonical name and its aliases. None yet.
namespace MCPCatalog {

struct Connecteur {
    QString canonical;
    QStringList aliases;
};
const QList<Connecteur> &all();
std::optional<QString> canonicalName(const QString &server);

} // namespace MCPCatalog
