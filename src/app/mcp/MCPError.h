#pragma once

#include <QString>

#include <variant>

// Every failure of the MCP client, each with the French sentence that is shown or spoken as is.
struct MCPError {
    enum class Cas { notConnected, launchFailed, timedOut, rpc };
    Cas cas = Cas::notConnected;
    QString serveur; // notConnected, launchFailed, timedOut
    QString detail;  // launchFailed: the cause; rpc: the server's message

    static MCPError notConnected(const QString &serveur) { return {Cas::notConnected, serveur, {}}; }
    static MCPError launchFailed(const QString &serveur, const QString &detail) { return {Cas::launchFailed, serveur, detail}; }
    static MCPError timedOut(const QString &serveur) { return {Cas::timedOut, serveur, {}}; }
    static MCPError rpc(const QString &message) { return {Cas::rpc, {}, message}; }

    QString description() const;
    bool operator==(const MCPError &) const = default;
};

// The outcome of one tools/call: the texts of its content, and the server's error flag.
struct MCPCallResult {
    QString text;
    bool isError = false;
    bool operator==(const MCPCallResult &) const = default;
};
