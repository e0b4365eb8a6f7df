#include "mcp/MCPConnection.h"

#include "app/mcp/ServeursFactices.h"
#include "support/CleEnv.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace wxtest;

class MCPConnectionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }
    QString journal() const { return dossier.filePath(QStringLiteral("journal")); }

    static MCPConnection::Reglages courts()
    {
        MCPConnection::Reglages r;
        r.initialize = r.toolsList = 5;
        r.grace = std::chrono::milliseconds(300);
        return r;
    }

    QTemporaryDir dossier;
};

// The client's own bytes, both framings of the server's answers, and what a call gives back.
TEST_F(MCPConnectionTest, HandshakeIsByteExactAndCallsComeBackInBothFramings)
{
    for (const QString &mode : {QStringLiteral("lignes"), QStringLiteral("entete")}) {
        QFile::remove(journal());
        auto c = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("factice"), mode, journal()), courts());
        const auto demarre = resultat(c->start());
        ASSERT_TRUE(demarre && *demarre) << mode.toStdString();

        const QList<MCPTool> outils = c->tools();
        ASSERT_EQ(outils.size(), 3) << "the entry without a name is left out";
        EXPECT_EQ(outils[0], (MCPTool{"factice", "echo", "Renvoie le message",
                                      R"({"properties":{"message":{"type":"string"}},"required":["message"],"type":"object"})",
                                      MCPToolPolicy::guarded}));
        EXPECT_EQ(outils[1].policy, MCPToolPolicy::read);
        EXPECT_EQ(outils[2].name, QStringLiteral("delete_note"));

        const auto appel = resultat(c->call(QStringLiteral("delete_note"), QJsonObject{{"path", "a/b"}}, 5));
        ASSERT_TRUE(appel && *appel);
        EXPECT_EQ(**appel, (MCPCallResult{QStringLiteral("{\"path\": \"a/b\"}\ndelete_note"), false}));
        const auto refus = resultat(c->call(QStringLiteral("read_notes"), QJsonObject{}, 5));
        ASSERT_TRUE(refus && *refus);
        EXPECT_TRUE((*refus)->isError);

        const QList<QByteArray> lignes = lignesJournal(journal());
        ASSERT_GE(lignes.size(), 4);
        EXPECT_EQ(lignes[0], QByteArray(R"({"id":1,"jsonrpc":"2.0","method":"initialize","params":{"capabilities":{},)"
                                         R"("clientInfo":{"name":"wexmoor","version":"1.0"},"protocolVersion":"2024-11-05"}})"));
        EXPECT_EQ(lignes[1], QByteArray(R"({"jsonrpc":"2.0","method":"notifications/initialized","params":{}})"));
        EXPECT_EQ(lignes[2], QByteArray(R"({"id":2,"jsonrpc":"2.0","method":"tools/list","params":{}})"));
        EXPECT_EQ(lignes[3], QByteArray(R"({"id":3,"jsonrpc":"2.0","method":"tools/call","params":{"arguments":{"path":"a/b"},)"
                                         R"("name":"delete_note"}})"));
        fini(c->stop());
    }
}

// The server's pings are answered with their own ids; its noise, other requests and stray
// answers are skipped, and the exchange goes on.
TEST_F(MCPConnectionTest, PingsAreAnsweredAndNoiseIsSkipped)
{
    auto ping = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("p"), QStringLiteral("ping"), journal()), courts());
    ASSERT_TRUE(resultat(ping->start()).value_or(std::unexpected(MCPError::rpc({}))));
    const QList<QByteArray> lignes = lignesJournal(journal());
    EXPECT_TRUE(lignes.contains(R"({"id":7,"jsonrpc":"2.0","result":{}})")) << lignes.join('\n').constData();
    EXPECT_TRUE(lignes.contains(R"({"id":"p-1","jsonrpc":"2.0","result":{}})")) << lignes.join('\n').constData();

    const QString autre = dossier.filePath(QStringLiteral("bruit"));
    auto bruit = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("b"), QStringLiteral("bruit"), autre), courts());
    ASSERT_TRUE(resultat(bruit->start()).value_or(std::unexpected(MCPError::rpc({}))));
    EXPECT_EQ(bruit->tools().size(), 3);
    const auto echo = resultat(bruit->call(QStringLiteral("echo"), QJsonObject{{"message", "bonjour"}}, 5));
    ASSERT_TRUE(echo && *echo);
    EXPECT_EQ((*echo)->text, QStringLiteral("Echo: bonjour"));
    for (const QByteArray &l : lignesJournal(autre))
        EXPECT_FALSE(l.contains(R"("id":99)")) << "a request other than ping gets no answer";
    fini(ping->stop());
    fini(bruit->stop());
}

TEST_F(MCPConnectionTest, AChildThatExitsFailsTheWaitingCallAtOnce)
{
    auto c = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("x"), QStringLiteral("sortie3")), courts());
    std::optional<MCPError> finSeule;
    c->setSurFin([&](const MCPError &e) { finSeule = e; });
    ASSERT_TRUE(resultat(c->start()).value_or(std::unexpected(MCPError::rpc({}))));
    QElapsedTimer chrono;
    chrono.start();
    const auto appel = resultat(c->call(QStringLiteral("echo"), QJsonObject{{"message", "m"}}, 60));
    ASSERT_TRUE(appel && !*appel);
    EXPECT_LT(chrono.elapsed(), 10000);
    EXPECT_EQ(appel->error().description(), QStringLiteral("Serveur MCP « x » : lancement impossible (terminé (code 3))."));
    EXPECT_EQ(resultat(c->running()), false);
    ASSERT_TRUE(attendre([&] { return finSeule.has_value(); }));
    EXPECT_EQ(*finSeule, appel->error());
    // Later calls are refused without sending anything.
    const auto apres = resultat(c->call(QStringLiteral("echo"), {}, 60));
    EXPECT_EQ(apres->error().description(), QStringLiteral("Serveur MCP « x » non connecté."));
}

TEST_F(MCPConnectionTest, ASilentServerTimesOutAfterItsOwnDelay)
{
    // 180 s is for a server reached through "mcp-remote", named exactly so in its arguments.
    const struct {
        const char *argument;
        double initialize, distant;
    } cas[] = {{"mcp-remote", 60, 0.3}, {"--mcp-remote", 0.3, 60}};
    for (const auto &c : cas) {
        MCPServerConfig config = serveurFactice(QStringLiteral("muet"), QStringLiteral("muet"));
        config.args.append(QString::fromUtf8(c.argument));
        MCPConnection::Reglages r = courts();
        r.initialize = c.initialize;
        r.initializeRemote = c.distant;
        auto connexion = std::make_shared<MCPConnection>(config, r);
        QElapsedTimer chrono;
        chrono.start();
        const auto demarre = resultat(connexion->start());
        ASSERT_TRUE(demarre && !*demarre) << c.argument;
        EXPECT_LT(chrono.elapsed(), 10000) << c.argument;
        EXPECT_EQ(demarre->error().description(), QStringLiteral("Serveur MCP « muet » : pas de réponse (timeout)."));
        EXPECT_EQ(resultat(connexion->running()), true) << "the child is left running until stopped";
        const qint64 groupe = connexion->groupe();
        fini(connexion->stop());
        EXPECT_TRUE(attendre([&] { return groupeDisparu(groupe); }));
    }
}

TEST_F(MCPConnectionTest, AFloodingServerIsStoppedBeforeItsOutputOutgrowsTheLimit)
{
    MCPConnection::Reglages r = courts();
    r.limiteTampon = 1024 * 1024;
    auto c = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("deluge"), QStringLiteral("deluge")), r);
    std::optional<MCPError> fin;
    c->setSurFin([&](const MCPError &e) { fin = e; });
    ASSERT_TRUE(resultat(c->start()).value_or(std::unexpected(MCPError::rpc({}))));
    const qint64 groupe = c->groupe();
    ASSERT_TRUE(attendre([&] { return fin.has_value(); }));
    EXPECT_EQ(fin->description(),
              QStringLiteral("Erreur MCP : le serveur « deluge » a écrit plus de 1 Mio sans message complet ; il est arrêté."));
    EXPECT_EQ(resultat(c->running()), false);
    EXPECT_TRUE(attendre([&] { return groupeDisparu(groupe); }));
}

TEST_F(MCPConnectionTest, StopFailsTheWaitingCallAndEndsEvenAStubbornGroup)
{
    auto attente = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("lent"), QStringLiteral("muet_appel")), courts());
    ASSERT_TRUE(resultat(attente->start()).value_or(std::unexpected(MCPError::rpc({}))));
    using Appel = std::optional<std::expected<MCPCallResult, MCPError>>;
    auto appel = std::make_shared<Appel>();
    const QJsonObject args{{QStringLiteral("message"), QStringLiteral("m")}};
    [](std::shared_ptr<MCPConnection> c, QJsonObject a, std::shared_ptr<Appel> sortie) -> QCoro::Task<> {
        *sortie = co_await c->call(QStringLiteral("echo"), a, 30);
    }(attente, args, appel);
    QTest::qWait(200);
    fini(attente->stop());
    ASSERT_TRUE(attendre([&] { return appel->has_value(); }));
    EXPECT_EQ((*appel)->error().description(), QStringLiteral("Serveur MCP « lent » non connecté."));

    // One that ignores SIGTERM, with a grandchild that ignores it too: killed after the grace.
    auto tetu = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("tetu"), QStringLiteral("tetu")), courts());
    ASSERT_TRUE(resultat(tetu->start()).value_or(std::unexpected(MCPError::rpc({}))));
    const qint64 groupe = tetu->groupe();
    fini(tetu->stop());
    EXPECT_FALSE(groupeDisparu(groupe)) << "still within the grace";
    EXPECT_TRUE(attendre([&] { return groupeDisparu(groupe); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(groupe))) << "the child is reaped";
}

// Writing to a server that closed its input raises no SIGPIPE here: the call ends by its
// time-out and the process goes on.
TEST_F(MCPConnectionTest, WritingToAServerThatClosedItsInputIsHarmless)
{
    auto c = std::make_shared<MCPConnection>(serveurFactice(QStringLiteral("f"), QStringLiteral("ferme")), courts());
    ASSERT_TRUE(resultat(c->start()).value_or(std::unexpected(MCPError::rpc({}))));
    QTest::qWait(200);
    for (int i = 0; i < 3; ++i) {
        const auto appel = resultat(c->call(QStringLiteral("echo"), QJsonObject{{"message", QString(70000, u'x')}}, 0.3));
        ASSERT_TRUE(appel && !*appel);
        EXPECT_EQ(appel->error().cas, MCPError::Cas::timedOut);
    }
    fini(c->stop());
}

TEST_F(MCPConnectionTest, AProgramThatCannotStartIsALaunchFailure)
{
    auto c = std::make_shared<MCPConnection>(MCPServerConfig{.name = QStringLiteral("absent"), .command = QStringLiteral("/nulle/part/serveur")});
    const auto demarre = resultat(c->start());
    ASSERT_TRUE(demarre && !*demarre);
    EXPECT_EQ(demarre->error().cas, MCPError::Cas::launchFailed);
    EXPECT_TRUE(demarre->error().description().startsWith(QStringLiteral("Serveur MCP « absent » : lancement impossible (")));
    EXPECT_EQ(resultat(c->running()), false);
    EXPECT_EQ(c->groupe(), 0);
}

// The key of an mcp-remote header is in the running child's environment, which only its
// user reads, and not in its command line, which every local user reads.
TEST_F(MCPConnectionTest, AHeaderKeyIsNotInTheChildsCommandLine)
{
    wxtest::poserEnv({{"JETON_DISTANT", "sk-jamais-dans-argv"}});
    MCPServerConfig config = serveurFactice(QStringLiteral("distant"), QStringLiteral("lignes"));
    config.args << QStringLiteral("mcp-remote") << QStringLiteral("--header")
                << QStringLiteral("Authorization: Bearer ${JETON_DISTANT}");
    auto c = std::make_shared<MCPConnection>(config, courts());
    ASSERT_TRUE(resultat(c->start()).value_or(std::unexpected(MCPError::rpc({}))));
    const auto lire = [&](const char *quoi) {
        QFile f(QStringLiteral("/proc/%1/%2").arg(c->groupe()).arg(QLatin1StringView(quoi)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().split('\0') : QList<QByteArray>();
    };
    const QList<QByteArray> argv = lire("cmdline");
    EXPECT_TRUE(argv.contains("Authorization: Bearer ${JETON_DISTANT}")) << argv.join(' ').toStdString();
    EXPECT_FALSE(argv.join(' ').contains("sk-jamais-dans-argv"));
    EXPECT_TRUE(lire("environ").contains("JETON_DISTANT=sk-jamais-dans-argv"));
    fini(c->stop());
    QFile::remove(QDir::homePath() + QStringLiteral("/brelvo/.env"));
}

} // namespace
