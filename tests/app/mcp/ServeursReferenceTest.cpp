#include "app/mcp/CockpitDeTest.h"

#include "kit/door/PorteMCP.h"
#include "mcp/MCPRunner.h"
#include "mcp/ToolResultsModel.h"
#include "support/ServeurOpenAIFactice.h"

#include <QFileInfo>
#include <QProcess>

namespace {

using namespace wxtest;

// The reference servers that scripts/install-deps puts under the build tree.
QString cheminServeurReference(const char *paquet)
{
    return buildDir() + QStringLiteral("/mcp-serveurs/node_modules/@modelcontextprotocol/%1/dist/index.js").arg(QLatin1String(paquet));
}

class ServeursReferenceTest : public CockpitDeTest {
protected:
    void SetUp() override
    {
        CockpitDeTest::SetUp();
        for (const char *paquet : {"server-everything", "server-filesystem"})
            ASSERT_TRUE(QFileInfo::exists(cheminServeurReference(paquet)))
                << cheminServeurReference(paquet).toStdString()
                << " is missing: run scripts/install-deps --tests";
        ASSERT_TRUE(fichiers.isValid());
        QFile note(fichiers.filePath(QStringLiteral("note.txt")));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("contenu de la note\n");
    }
    QList<MCPServerConfig> serveurs() const
    {
        return {MCPServerConfig{.name = "everything",
                                .command = "node",
                                .args = {cheminServeurReference("server-everything"), "stdio"}},
                MCPServerConfig{.name = "filesystem",
                                .command = "node",
                                .args = {cheminServeurReference("server-filesystem"), fichiers.path()}}};
    }
    int outils(AppState &app, const QString &nom)
    {
        for (const MCPServerStatus &s : app.mcpCockpit().mcpStatuses())
            if (s.name == nom)
                return s.toolCount;
        return -1;
    }

    QTemporaryDir fichiers;
};

// What the client writes first, byte for byte, and what both servers answer to it.
TEST_F(ServeursReferenceTest, BothServersAnswerTheClientsInitializeWithItsProtocol)
{
    const QByteArray initialize = PorteMCP::ligne(PorteMCP::requete(1, "initialize", MCPConnection::parametresInitialize())) + '\n';
    EXPECT_EQ(initialize, QByteArray(R"({"id":1,"jsonrpc":"2.0","method":"initialize","params":{"capabilities":{},)"
                                     R"("clientInfo":{"name":"wexmoor","version":"1.0"},"protocolVersion":"2024-11-05"}})"
                                     "\n"));
    for (const MCPServerConfig &s : serveurs()) {
        QProcess node;
        node.start(s.resolvedCommand(), s.args);
        ASSERT_TRUE(node.waitForStarted());
        node.write(initialize);
        QByteArray recu;
        ASSERT_TRUE(attendre([&] {
            recu += node.readAllStandardOutput();
            return recu.contains('\n');
        }, 30000)) << s.name.toStdString();
        const QJsonObject reponse = QJsonDocument::fromJson(recu.left(recu.indexOf('\n'))).object();
        EXPECT_EQ(reponse.value("id"), 1);
        EXPECT_EQ(reponse.value("result").toObject().value("protocolVersion"), QStringLiteral("2024-11-05")) << s.name.toStdString();
        node.closeWriteChannel();
        node.waitForFinished(5000);
    }
}

TEST_F(ServeursReferenceTest, TheCockpitStartsBothAndCallsTheirToolsUnderTheirPolicies)
{
    AppState &app = demarrer(serveurs());
    ASSERT_TRUE(connecte(app, "everything") && connecte(app, "filesystem"));
    const int nEverything = outils(app, "everything");
    const int nFilesystem = outils(app, "filesystem");
    EXPECT_GT(nEverything, 3);
    EXPECT_GT(nFilesystem, 3);
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✓ MCP everything : %1 outils découverts").arg(nEverything)));
    EXPECT_TRUE(historique(app).contains(QStringLiteral("✓ MCP filesystem : %1 outils découverts").arg(nFilesystem)));
    const QStringList catalogue = app.mcp().routingCatalogCompact(160).split(u'\n');
    EXPECT_TRUE(catalogue.contains(QStringLiteral("- everything.echo [feu vert requis] (req: message)")));
    EXPECT_TRUE(catalogue.contains(QStringLiteral("- filesystem.read_file [lecture] (req: path)")));

    const auto echo = resultat(app.mcp().call(*app.mcp().tool("everything.echo"), R"({"message":"bonjour"})", 30, std::nullopt));
    ASSERT_TRUE(echo && *echo);
    EXPECT_EQ((*echo)->text, QStringLiteral("Echo: bonjour"));

    // The guarded echo waits for the green light; the reading tool runs at once.
    ASSERT_TRUE(fini(MCPRunner(app).run("everything.echo", R"({"message":"bonjour"})", "dis bonjour", std::nullopt)));
    ASSERT_TRUE(app.mcpCockpit().pendingTool());
    app.mcpCockpit().confirmPendingTool();
    ASSERT_TRUE(attendre([&] { return app.mcpCockpit().toolResults().rowCount() == 1 &&
                                      app.mcpCockpit().toolResults().cartes().first().summary; }, 30000));
    EXPECT_EQ(app.mcpCockpit().toolResults().cartes().first().text, QStringLiteral("Echo: bonjour"));
    EXPECT_EQ(app.mcpCockpit().toolResults().cartes().first().summary, QStringLiteral("Everything — echo : Echo: bonjour"));

    const QString chemin = fichiers.filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(fini(MCPRunner(app).run("filesystem.read_file", QStringLiteral(R"({"path":"%1"})").arg(chemin), "lis la note",
                                        std::nullopt), 30000));
    EXPECT_FALSE(app.mcpCockpit().pendingTool());
    ASSERT_EQ(app.mcpCockpit().toolResults().rowCount(), 2);
    EXPECT_EQ(app.mcpCockpit().toolResults().cartes().first().text, QStringLiteral("contenu de la note\n"));
    EXPECT_EQ(app.mcpCockpit().toolResults().cartes().first().toolQualified, QStringLiteral("filesystem.read_file"));
}

// The everything server's echo refuses {}: the brains' cascade (a scripted stand-in here)
// mends the arguments before anything is sent.
TEST_F(ServeursReferenceTest, ArgumentsThatBreakTheSchemaAreRepairedByTheBrainsBeforeTheyAreSent)
{
    ServeurOpenAIFactice groq;
    groq.toujours(ServeurOpenAIFactice::json(QStringLiteral(R"(Voici les arguments corrigés : {"message": "bonjour"})")));
    poserEnv({{"GROQ_API_KEY", "gk-test"}, {"GROQ_BASE_URL", groq.base()}, {"BRAIN_ROUTING", "groq"}});
    AppState &app = demarrer(serveurs());
    ASSERT_TRUE(connecte(app, "everything"));
    const MCPTool echo = *app.mcp().tool("everything.echo");
    const auto reponse = resultat(app.mcp().call(echo, "{}", 30, QStringLiteral("dis bonjour")), 30000);
    ASSERT_TRUE(reponse && *reponse);
    EXPECT_EQ((*reponse)->text, QStringLiteral("Echo: bonjour"));
    ASSERT_EQ(groq.requetes().size(), 1);
    const QString prompt = groq.requetes().first().json().value("messages").toArray().last().toObject().value("content").toString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Demande d'origine de l'utilisateur : « dis bonjour »\nOutil : everything.echo")))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("Manques détectés dans les arguments :\n- message : requis (chaîne)\n")));
    QFile::remove(EnvFile::chemin());
}

} // namespace
