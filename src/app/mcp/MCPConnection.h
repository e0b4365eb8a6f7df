#pragma once

#include "mcp/MCPError.h"
#include "mcp/MCPServerConfig.h"
#include "mcp/MCPTool.h"
#include "mcp/TramesMCP.h"

#include <QJsonObject>
#include <QList>

#include <QCoroTask>

template<typename T>
class Promesse;

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

class QObject;
class QThread;

// The cockpit's side of one running MCP server. The child process, its pipes and the
// JSON-RPC exchange live on a thread of the connection's own; these operations are called on
// the GUI thread and come back to it. The child leads its own process group, so stopping it
// ends what it started too (an npx grandchild). Hold it by shared pointer: a caller keeps it
// alive while it awaits.
// The coroutines here and in the rest of the client take their arguments only as named values,
// never as temporaries: this compiler destroys a temporary passed to a coroutine twice.
class MCPConnection {
public:
    struct Reglages {
        double initialize = 90;        // seconds
        double initializeRemote = 180; // for a server started through "mcp-remote"
        double toolsList = 30;
        std::chrono::milliseconds grace{1500}; // between SIGTERM and SIGKILL
        qsizetype limiteTampon = TramesMCP::limiteParDefaut;
    };

    explicit MCPConnection(MCPServerConfig config);
    MCPConnection(MCPServerConfig config, Reglages reglages);
    ~MCPConnection();
    MCPConnection(const MCPConnection &) = delete;
    MCPConnection &operator=(const MCPConnection &) = delete;

    const MCPServerConfig &config() const { return m_config; }

    // Launches the child, then initialize, notifications/initialized and tools/list. Nothing
    // to do when it already runs. After a failure past the launch the child may still run.
    QCoro::Task<std::expected<void, MCPError>> start();
    // Fails every waiting request, asks the group to end and kills it after the grace.
    QCoro::Task<> stop();
    QCoro::Task<bool> running();
    // The server's usable tools, in its order, as the last successful start listed them.
    const QList<MCPTool> &tools() const { return m_tools; }
    QCoro::Task<std::expected<MCPCallResult, MCPError>> call(QString tool, QJsonObject args, double timeout);

    // Told once, on the GUI thread, when a connection that had started ends on its own: the
    // child exited, or flooded its output and was stopped.
    void setSurFin(std::function<void(const MCPError &)> surFin);

    // The child's process group while it may have members; 0 before the launch.
    qint64 groupe() const;
    // For quit: signals the whole group at once, without waiting.
    void signalerGroupe(int signal) const;
    bool groupeVivant() const;
    // Ends the connection's thread (and kills the group if it remains); afterwards every
    // operation fails at once with notConnected.
    void fermer();

    // What the cockpit says of itself in "initialize".
    static QJsonObject parametresInitialize();
    // The policy of a listed tool: the entry's "guarded", then "read" fragments, then its name.
    static MCPToolPolicy policy(const QString &nom, const MCPServerConfig &config);

private:
    struct Partage;
    class Acteur;

    template<typename T>
    Promesse<T> surLeFil(T siFerme, std::function<void(Acteur &, std::function<void(T)>)> travail);

    MCPServerConfig m_config;
    Reglages m_reglages;
    QList<MCPTool> m_tools;
    std::shared_ptr<Partage> m_partage;
    std::unique_ptr<QObject> m_retour; // on the GUI thread: where answers are delivered
    QThread *m_fil = nullptr;
    Acteur *m_acteur = nullptr;
    bool m_ferme = false;
};
