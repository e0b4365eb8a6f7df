#include "app/door/ClientPorte.h"
#include "kit/door/PorteControle.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The real cockpit opens its door once its window is up: the endpoint file appears, the
// door answers the companions and refuses strangers, and the file goes when the cockpit ends.
TEST(CockpitPorte, TheRunningCockpitAnswersAtItsDoor)
{
    QTemporaryDir etat;
    ASSERT_TRUE(etat.isValid());
    QFile::remove(PorteControle::cheminEndpoint());

    QProcess cockpit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cockpit.setProcessEnvironment(env);
    cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    ASSERT_TRUE(wxtest::attendre([] { return PorteControle::lireEndpoint().has_value(); }, 20000));
    const EndpointPorte porte = *PorteControle::lireEndpoint();
    EXPECT_EQ(porte.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(porte.pid, cockpit.processId());
    const auto port = static_cast<quint16>(porte.port);
    const QByteArray jeton = porte.token.toUtf8();

    using namespace clientporte;
    EXPECT_EQ(statut(echanger(port, {requete("faux", R"({"action":"etat"})")})), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(statut(echanger(port, {requete(jeton, {}, "GET /action HTTP/1.1")})), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(statut(echanger(port, {requete(jeton, R"({"texte":"x"})")})), "HTTP/1.1 400 Bad Request");

    // harlunectl finds the door through the endpoint file and gets the cockpit's answer.
    QProcess ctl;
    ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")),
              {QStringLiteral("commande"), QStringLiteral("range le plateau")});
    ASSERT_TRUE(wxtest::attendre([&] { return ctl.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().constData();
    EXPECT_FALSE(ctl.readAllStandardOutput().trimmed().isEmpty());

    // The state answer of the real cockpit, through both companions.
    QProcess etatCtl;
    etatCtl.start(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("etat")});
    ASSERT_TRUE(wxtest::attendre([&] { return etatCtl.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(etatCtl.exitCode(), 0) << etatCtl.readAllStandardError().constData();
    EXPECT_FALSE(etatCtl.readAllStandardOutput().trimmed().isEmpty());

    QProcess mcp;
    mcp.start(wxtest::builtProgram(QStringLiteral("harlune-mcp")), {});
    ASSERT_TRUE(mcp.waitForStarted());
    mcp.write(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05"}})"
              "\n"
              R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"hrl_etat","arguments":{}}})"
              "\n");
    QByteArray reponses;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            reponses += mcp.readAllStandardOutput();
            return reponses.count('\n') >= 2;
        },
        20000));
    mcp.closeWriteChannel();
    ASSERT_TRUE(mcp.waitForFinished(20000));
    const QByteArray appel = reponses.trimmed().split('\n').value(1);
    EXPECT_TRUE(appel.contains(R"("id":2)")) << appel.constData();
    EXPECT_TRUE(appel.contains(R"("result")")) << appel.constData();
    EXPECT_FALSE(appel.contains(R"("isError":true)")) << appel.constData();

    cockpit.terminate();
    ASSERT_TRUE(cockpit.waitForFinished(20000));
    EXPECT_EQ(cockpit.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(PorteControle::cheminEndpoint()));
}
