#include "app/door/ClientPorte.h"
#include "app/door/EndpointsPorte.h"
#include "kit/door/PorteControle.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A cockpit of the build, off screen, on a state directory of its own.
class Cockpit {
public:
    Cockpit()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WX_SUPPORT_DIR"), m_etat.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_processus.setProcessEnvironment(env);
        m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processus.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    }
    ~Cockpit() { arreter(); }

    qint64 pid() const { return m_pid; }
    QProcess &processus() { return m_processus; }

    // Its door is open once the shared endpoint file names it.
    bool ouvert()
    {
        if (!m_processus.waitForStarted())
            return false;
        m_pid = m_processus.processId();
        return wxtest::attendre([this] {
            const auto e = PorteControle::lireEndpoint();
            return e && e->pid == m_pid;
        }, 20000);
    }

    bool arreter()
    {
        if (m_processus.state() == QProcess::NotRunning)
            return true;
        m_processus.terminate();
        return m_processus.waitForFinished(20000);
    }

    // Peak resident memory so far, in KiB.
    qint64 memoireCrete() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &ligne : status.readAll().split('\n'))
            if (ligne.startsWith("VmHWM:"))
                return ligne.mid(6).trimmed().split(' ').value(0).toLongLong();
        return -1;
    }

private:
    QTemporaryDir m_etat;
    QProcess m_processus;
    qint64 m_pid = 0;
};

struct Sortie {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Sortie harlunectl(const QStringList &arguments)
{
    QProcess ctl;
    ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments);
    wxtest::attendre([&] { return ctl.state() == QProcess::NotRunning; }, 20000);
    return {ctl.exitStatus() == QProcess::NormalExit ? ctl.exitCode() : -1, ctl.readAllStandardOutput(),
            ctl.readAllStandardError()};
}

using clientporte::connecter;

bool toutEnvoyer(int fd, const QByteArray &octets)
{
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::send(fd, octets.constData() + fait, size_t(octets.size() - fait), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        fait += n;
    }
    return true;
}

} // namespace

// The real cockpit opens its door once its window is up: the endpoint file appears, the
// door answers the companions and refuses strangers, and the file goes when the cockpit ends.
TEST(CockpitPorte, TheRunningCockpitAnswersAtItsDoor)
{
    QFile::remove(PorteControle::cheminEndpoint());
    Cockpit cockpit;
    ASSERT_TRUE(cockpit.ouvert());
    const EndpointPorte porte = *PorteControle::lireEndpoint();
    EXPECT_EQ(porte.host, QStringLiteral("127.0.0.1"));
    const auto port = static_cast<quint16>(porte.port);
    const QByteArray jeton = porte.token.toUtf8();

    using namespace clientporte;
    EXPECT_EQ(statut(echanger(port, {requete("faux", R"({"action":"etat"})")})), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(statut(echanger(port, {requete(jeton, {}, "GET /action HTTP/1.1")})), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(statut(echanger(port, {requete(jeton, R"({"texte":"x"})")})), "HTTP/1.1 400 Bad Request");

    // harlunectl finds the door through the endpoint file and gets the cockpit's answer.
    const Sortie commande = harlunectl({QStringLiteral("commande"), QStringLiteral("range le plateau")});
    EXPECT_EQ(commande.code, 0) << commande.err.constData();
    EXPECT_FALSE(commande.out.trimmed().isEmpty());

    // The state answer of the real cockpit, through both companions.
    const Sortie etat = harlunectl({QStringLiteral("etat")});
    EXPECT_EQ(etat.code, 0) << etat.err.constData();
    EXPECT_FALSE(etat.out.trimmed().isEmpty());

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

    ASSERT_TRUE(cockpit.arreter());
    EXPECT_EQ(cockpit.processus().exitCode(), 0);
    EXPECT_FALSE(QFile::exists(PorteControle::cheminEndpoint()));
    EXPECT_FALSE(QFile::exists(EndpointsPorte::cheminPropre(cockpit.pid())));
}

// Without the token, 300 clients holding unterminated headers, then pushing them past the
// header bound, used to add 300 MB to the cockpit: its memory now stays within a small
// bound and a normal client is served while they hold.
TEST(CockpitPorte, HeldHeadersCostLittleAndNormalClientsAreStillServed)
{
    Cockpit cockpit;
    ASSERT_TRUE(cockpit.ouvert());
    const auto port = static_cast<quint16>(PorteControle::lireEndpoint()->port);
    ASSERT_EQ(harlunectl({QStringLiteral("etat")}).code, 0);
    const qint64 avant = cockpit.memoireCrete();
    ASSERT_GT(avant, 0);

    QByteArray entete = "POST /action HTTP/1.1\r\n";
    while (entete.size() < 60 * 1024)
        entete += "X-Bourre: " + QByteArray(1000, 'a') + "\r\n";
    std::vector<int> tenants;
    for (int i = 0; i < 300; ++i) {
        const int fd = connecter(port);
        ASSERT_GE(fd, 0);
        tenants.push_back(fd);
        ASSERT_TRUE(toutEnvoyer(fd, entete));
    }
    const Sortie servi = harlunectl({QStringLiteral("etat")});
    EXPECT_EQ(servi.code, 0) << servi.err.constData();

    // Past the header bound: each is refused, which shows the door has read its bytes.
    const QByteArray encore = "X-Bourre: " + QByteArray(8 * 1024, 'a') + "\r\n";
    for (const int fd : tenants)
        toutEnvoyer(fd, encore);
    int refuses = 0;
    for (const int fd : tenants) {
        pollfd p{fd, POLLIN, 0};
        char tampon[256] = {};
        if (::poll(&p, 1, 20000) > 0 && ::recv(fd, tampon, sizeof tampon, 0) > 0 &&
            QByteArray(tampon).startsWith("HTTP/1.1 400 Bad Request"))
            ++refuses;
        ::close(fd);
    }
    EXPECT_EQ(refuses, 300);
    // 300 × 1 MB held used to be; now at most the header bound each, about 19 MiB.
    EXPECT_LT(cockpit.memoireCrete() - avant, 48 * 1024) << "KiB";
    EXPECT_EQ(harlunectl({QStringLiteral("etat")}).code, 0);
}

// Two cockpits side by side, as the README shows: the second takes the shared endpoint
// file; when it stops, the file goes back to the first, which the companions reach again.
TEST(CockpitPorte, AStoppingCockpitHandsTheEndpointBackToTheOtherOne)
{
    QFile::remove(PorteControle::cheminEndpoint());
    Cockpit premier;
    ASSERT_TRUE(premier.ouvert());
    {
        Cockpit second;
        ASSERT_TRUE(second.ouvert());
        EXPECT_TRUE(QFile::exists(EndpointsPorte::cheminPropre(premier.pid())));
        ASSERT_TRUE(second.arreter());
    }
    const auto endpoint = PorteControle::lireEndpoint();
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->pid, premier.pid());
    const Sortie etat = harlunectl({QStringLiteral("etat")});
    EXPECT_EQ(etat.code, 0) << etat.err.constData();

    ASSERT_TRUE(premier.arreter());
    EXPECT_FALSE(QFile::exists(PorteControle::cheminEndpoint()));
}

// The newer of two cockpits killed: the endpoint file still names it, and harlunectl finds
// the older one, still running, through its own endpoint file.
TEST(CockpitPorte, WithTheNewerCockpitKilledHarlunectlReachesTheOlderOne)
{
    QFile::remove(PorteControle::cheminEndpoint());
    Cockpit premier;
    ASSERT_TRUE(premier.ouvert());
    Cockpit second;
    ASSERT_TRUE(second.ouvert());
    const qint64 tue = second.pid();
    second.processus().kill();
    ASSERT_TRUE(second.processus().waitForFinished(20000));
    ASSERT_EQ(PorteControle::lireEndpoint()->pid, tue);

    const Sortie etat = harlunectl({QStringLiteral("etat"), QStringLiteral("--json")});
    EXPECT_EQ(etat.code, 0) << etat.err.constData();
    EXPECT_TRUE(QJsonDocument::fromJson(etat.out).object().value(QStringLiteral("ok")).toBool()) << etat.out.constData();
    ASSERT_TRUE(premier.arreter());
}
