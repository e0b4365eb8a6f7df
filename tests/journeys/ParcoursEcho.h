#pragma once

#include "journeys/Parcours.h"
#include "support/ServeurOpenAIFactice.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

// The cockpit of a journey about green lights: the MCP reference server « everything », its echo
// tool guarded, and a chat-completions stand-in that routes each phrase it knows to that tool.
namespace wxtest {

// The stand-in: each of `phrases` asks echo for `message(phrase)`; anything else gets a plain answer.
inline std::unique_ptr<ServeurOpenAIFactice>
cerveauEcho(const QStringList &phrases, const std::function<QString(const QString &)> &message)
{
    auto cerveau = std::make_unique<ServeurOpenAIFactice>();
    cerveau->selon = [phrases, message](const RequeteOpenAI &r) -> std::optional<ReponseScriptee> {
        const QString prompt = r.json()["messages"].toArray().last()["content"].toString();
        for (const QString &phrase : phrases)
            if (prompt.contains(QStringLiteral("Operator request: \"%1\"").arg(phrase)))
                return ServeurOpenAIFactice::json(
                    QStringLiteral(
                        R"({"agent":"verificateur","intent":"dire un mot à l'écho","params":{"tool":"everything.echo","toolArgs":{"message":"%1"}}})")
                        .arg(message(phrase)));
        return ServeurOpenAIFactice::json(QStringLiteral("L'écho a répondu."));
    };
    return cerveau;
}

// For `ouvrirCockpit`'s `avant`: the server in the cockpit's mcp.json, every line the cockpit
// writes to it logged first (everything.log), and the stand-in as the routing brain.
inline void brancherEcho(CockpitReel &k, const ServeurOpenAIFactice &cerveau)
{
    const QString everything =
        buildDir() + "/mcp-serveurs/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
    ASSERT_TRUE(QFile::exists(everything)) << "run scripts/install-deps --tests";
    ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
    const QJsonArray args{"-c", R"(tee -a "$0" | exec node "$1" stdio)", k.racine.filePath("everything.log"),
                          everything};
    const QJsonObject mcp{
        {"servers",
         QJsonObject{{"everything",
                      QJsonObject{{"command", "bash"}, {"args", args}, {"guarded", QJsonArray{"echo"}}}}}}};
    ecrireFichier(k.maison + "/brelvo/mcp.json", QJsonDocument(mcp).toJson());
    ecrireFichier(
        k.maison + "/brelvo/.env",
        "BRAIN_ROUTING=groq\nBRAIN_SUMMARY=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\nGROQ_BASE_URL=" +
            cerveau.base().toUtf8() + "\n");
}

// For `ouvrirCockpit`'s `avant`: the stand-in as the brain that routes and composes cards.
inline void brancherComposeur(CockpitReel &k, const ServeurOpenAIFactice &cerveau)
{
    ASSERT_TRUE(QDir().mkpath(k.maison + "/brelvo"));
    ecrireFichier(
        k.maison + "/brelvo/.env",
        "BRAIN_ROUTING=groq\nBRAIN_COMPOSER=groq\nBRAIN_WARM=0\nGROQ_API_KEY=cle-parcours\nGROQ_BASE_URL=" +
            cerveau.base().toUtf8() + "\n");
}

// The echo calls the server received.
inline int appelsEcho(CockpitReel &k)
{
    int n = 0;
    for (const QByteArray &ligne : lireFichier(k.racine.filePath("everything.log")).split('\n'))
        if (ligne.contains(R"("method":"tools/call")") && ligne.contains(R"("name":"echo")"))
            ++n;
    return n;
}

} // namespace wxtest
