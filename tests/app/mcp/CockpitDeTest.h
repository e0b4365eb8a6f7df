#pragma once

#include "app/mcp/ServeursFactices.h"
#include "app/state/EtatDeTest.h"
#include "mcp/CockpitMCP.h"
#include "mcp/MCPManager.h"
#include "shell/AgentFeedStore.h"
#include "integrations/EnvFile.h"
#include "support/CleEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A cockpit state whose ~/brelvo/mcp.json lists the given servers.
namespace wxtest {

using Etat = MCPServerStatus::Etat;

inline QByteArray mcpJson(const QList<MCPServerConfig> &serveurs)
{
    QJsonObject liste;
    for (const MCPServerConfig &s : serveurs) {
        QJsonObject env;
        for (auto it = s.env.cbegin(); it != s.env.cend(); ++it)
            env.insert(it.key(), it.value());
        liste.insert(s.name, QJsonObject{{"command", s.command}, {"args", QJsonArray::fromStringList(s.args)}, {"env", env}});
    }
    return QJsonDocument(QJsonObject{{"servers", liste}}).toJson();
}

class CockpitDeTest : public EtatDeTest {
protected:
    // A cockpit whose mcp.json lists these servers, started as after launch; `initialize` is
    // how long a server may take to answer its first request.
    AppState &demarrer(const QList<MCPServerConfig> &serveurs, double initialize = 20)
    {
        poserMcpJson(mcpJson(serveurs));
        AppState &app = construire();
        MCPConnection::Reglages r;
        r.initialize = initialize;
        r.grace = std::chrono::milliseconds(300);
        app.mcp().setReglages(r);
        return app;
    }
    bool connecte(AppState &app, const QString &nom)
    {
        return attendre([&] {
            for (const MCPServerStatus &s : app.mcpCockpit().mcpStatuses())
                if (s.name == nom && s.state == Etat::connected)
                    return true;
            return false;
        });
    }
    static QStringList historique(const AppState &app)
    {
        QStringList l;
        for (const HistoryEntry &e : app.history())
            l.prepend(e.glyph + u' ' + e.text);
        return l;
    }
    static QStringList journalVerificateur(const AppState &app)
    {
        QStringList l;
        for (const LogLine &ligne : app.agentFeed().agents()[int(AgentKind::Verificateur)].logs)
            l.append(ligne.glyph + u' ' + ligne.text);
        return l;
    }
    static AgentStatus statutVerificateur(const AppState &app)
    {
        return app.agentFeed().agents()[int(AgentKind::Verificateur)].status;
    }
};

} // namespace wxtest
