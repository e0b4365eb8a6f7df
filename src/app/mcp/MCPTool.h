#pragma once

#include "mcp/MCPToolPolicy.h"

#include <QString>

// One tool of one MCP server, with the policy it was sorted into when the server listed it.
struct MCPTool {
    QString server;
    QString name;
    QString description;
    QString schemaJSON; // compact, keys sorted; empty when the server gave none
    MCPToolPolicy policy = MCPToolPolicy::guarded;

    // The qualified name: server, ".", tool.
    QString id() const { return server + u'.' + name; }
    bool operator==(const MCPTool &) const = default;
};

// The published state of one configured server.
struct MCPServerStatus {
    enum class Etat { connecting, connected, failed, missingKey };
    QString name;
    Etat state = Etat::connecting;
    QString detail; // failed: the error's sentence; missingKey: the first missing key
    int toolCount = 0;

    bool casse() const { return state == Etat::failed || state == Etat::missingKey; }
    bool operator==(const MCPServerStatus &) const = default;
};

QString toRaw(MCPServerStatus::Etat etat);
