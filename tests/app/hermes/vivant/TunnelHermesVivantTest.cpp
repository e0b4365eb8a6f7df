#include "hermes/TunnelHermesVivant.h"

#include "hermes/TexteCarteChat.h"

#include "BancHermes.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <signal.h>
#include <sys/stat.h>

// A mount reads as its address or as the sentence of its failure.
static void PrintTo(const TunnelHermesVivant::Resultat &r, std::ostream *os)
{
    if (r)
        *os << "adresse " << r->base.toString().toStdString();
    else
        *os << TexteCarteChat::motifGateway(r.error(), QStringLiteral("banc")).toStdString();
}

namespace {

using namespace ReveilGateway;
using testing::PrintToString;

int modeDe(const QString &chemin)
{
    struct stat st {};
    return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class TunnelVivant : public wxtest::BancHermes {
protected:
    TunnelHermesVivant &tunnel() { return store.pour(hote()); }
    TunnelHermesVivant::Resultat monter() { return QCoro::waitFor(tunnel().monter()); }

    QTemporaryDir home{"/tmp/wx-tunnel-XXXXXX"};
    std::unique_ptr<Horloge> horloge = Horloge::systeme();
    StoreTunnels store{home.path(), *horloge};
};

} // namespace

TEST_F(TunnelVivant, ASleepingGatewayIsStartedOnceThenTheTunnelIsReusedUntilSshDies)
{
    activerPasserelle();
    passerelle.scripter({{"health", QJsonArray{wxtest::statut(200)}}});
    // Another host's gateway on this same machine is not this host's.
    wxtest::PasserelleHermes autre;
    ASSERT_NE(autre.demarrer({"hermes", "gateway", "run"}), 0);

    const auto adresse = monter();
    ASSERT_TRUE(adresse.has_value()) << PrintToString(adresse);
    EXPECT_GE(adresse->port, 48642);
    EXPECT_LE(adresse->port, 48705);
    EXPECT_EQ(adresse->cle, "cle-banc-7");
    EXPECT_TRUE(ecoute(adresse->port));
    EXPECT_EQ(tunnel().etat(), TunnelHermesVivant::Etat::monte);
    EXPECT_EQ(appelsDe({"gateway", "run"}), 1);
    const auto sante = passerelle.requetes("/health");
    ASSERT_FALSE(sante.isEmpty());
    EXPECT_EQ(sante.last().value("headers").toObject().value("X-Hermes-Session-Key").toString(), "cle-banc-7");

    // Mounted and alive: the same address, nothing run on the host.
    EXPECT_EQ(monter(), adresse);
    EXPECT_EQ(appelsDe({"gateway", "run"}), 1);

    const QList<qint64> ssh = sshSur(tunnel().cheminControle());
    ASSERT_EQ(ssh.size(), 1);
    ::kill(pid_t(ssh.first()), SIGKILL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tunnel().etat() == TunnelHermesVivant::Etat::mort; }, 10000));
    EXPECT_EQ(tunnel().raison(), EchecGateway(Echec::Liaison{"banc"}));
    EXPECT_FALSE(tunnel().port());

    // Mounted again from scratch, then everything taken down.
    const auto encore = monter();
    ASSERT_TRUE(encore.has_value()) << PrintToString(encore);
    EXPECT_EQ(appelsDe({"gateway", "run"}), 1);
    const QString socket = tunnel().cheminControle();
    store.toutDemonter();
    EXPECT_EQ(tunnel().etat(), TunnelHermesVivant::Etat::absent);
    EXPECT_FALSE(QFile::exists(socket));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sshSur(socket).isEmpty(); }, 10000));
}

TEST_F(TunnelVivant, ARunningButSilentGatewayGetsSixProbesAndNoSecondStart)
{
    activerPasserelle();
    passerelle.scripter({{"health", QJsonArray{wxtest::statut(500)}}});
    ASSERT_EQ(passerelle.demarrer({"hermes", "gateway", "run"}, portDistant), portDistant);

    EXPECT_EQ(monter(), TunnelHermesVivant::Resultat(std::unexpected(Echec::TourneMaisMuette{})));
    EXPECT_EQ(passerelle.requetes("/health").size(), 7);
    EXPECT_EQ(appelsDe({"gateway", "run"}), 0);
    EXPECT_TRUE(sshSur(tunnel().cheminControle()).isEmpty() ||
                QTest::qWaitFor([&] { return sshSur(tunnel().cheminControle()).isEmpty(); }, 10000));
    EXPECT_FALSE(QFile::exists(tunnel().cheminControle()));
}

TEST_F(TunnelVivant, SettingsThatDoNotServeOpenNoTunnel)
{
    struct Cas {
        QByteArray env;
        EchecGateway echec;
    };
    const Cas cas[] = {
        {"", Echec::ServeurDesactive{}},
        {"API_SERVER_ENABLED=0\nAPI_SERVER_KEY=k\n", Echec::ServeurDesactive{}},
        {"API_SERVER_ENABLED=yes\n", Echec::CleIntrouvable{}},
    };
    for (const Cas &c : cas) {
        if (c.env.isEmpty())
            QFile::remove(serveur.home() + "/.hermes/.env");
        else
            poserEnvDistant(c.env);
        EXPECT_EQ(monter(), TunnelHermesVivant::Resultat(std::unexpected(c.echec))) << c.env.constData();
        EXPECT_EQ(tunnel().raison(), c.echec);
        EXPECT_TRUE(tunnel().cheminControle().isEmpty());
    }
    EXPECT_EQ(appelsDe({"gateway", "run"}), 0);
}

TEST_F(TunnelVivant, AStaleSocketIsDismissedAndATakenPortSkipped)
{
    activerPasserelle();
    passerelle.scripter({{"health", QJsonArray{wxtest::statut(200)}}});
    ASSERT_EQ(passerelle.demarrer({"hermes", "gateway", "run"}, portDistant), portDistant);
    // The candidates lie in the ephemeral range: any connection on the machine, or a tunnel of
    // another test on this same host name, may hold some of them for a while. The one taken
    // here is the one the mount would have chosen now; which one it takes instead is not known.
    const QList<int> candidats = PortLocalHermes::candidats("banc");
    const auto pris = PortLibre::trouver(candidats);
    ASSERT_TRUE(pris);
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, quint16(*pris)));
    const QString socket = TunnelSSH::cheminControle("banc", home.path());
    QDir().mkpath(TunnelSSH::dossierControle(home.path()));
    QFile reste(socket);
    ASSERT_TRUE(reste.open(QIODevice::WriteOnly));
    reste.close();

    const auto adresse = monter();
    ASSERT_TRUE(adresse.has_value()) << PrintToString(adresse);
    EXPECT_NE(adresse->port, *pris);
    EXPECT_TRUE(candidats.contains(adresse->port)) << adresse->port;
    EXPECT_TRUE(ecoute(adresse->port));
    EXPECT_EQ(modeDe(TunnelSSH::dossierControle(home.path())), 0700);
    store.toutDemonter();
}

TEST_F(TunnelVivant, PortsTakenOnTheLoopbackAfterTheCheckLeadToOtherCandidates)
{
    activerPasserelle();
    passerelle.scripter({{"health", QJsonArray{wxtest::statut(200)}}});
    ASSERT_EQ(passerelle.demarrer({"hermes", "gateway", "run"}, portDistant), portDistant);
    // The first two tunnel processes (connections 2 and 3, after the settings read) are held
    // before they connect, when each has its port but has bound nothing.
    QTemporaryDir relais;
    HoteSSH retenu = hote();
    retenu.options << "-o"
                   << QString("ProxyCommand=python3 %1 %2 127.0.0.1 %3 2 3")
                          .arg(wxtest::fixture("ssh/relais.py"), relais.path())
                          .arg(serveur.port());
    TunnelHermesVivant &t = store.pour(retenu);
    // When the mount ended, on the relay's clock, and what each connection through it did then.
    const auto secondes = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    double finMontage = 0;
    QObject garde; // the tunnel outlives this test: the connection goes with it
    QObject::connect(&t, &TunnelHermesVivant::montageTermine, &garde, [&] { finMontage = secondes(); });
    const auto chronologie = [&] {
        std::string l = "now " + std::to_string(secondes()) + ", mount ended " + std::to_string(finMontage);
        for (const int n : {2, 3})
            for (const char *quoi : {"reliee", "finie"})
                l += QString(", %1-%2 %3")
                         .arg(quoi)
                         .arg(n)
                         .arg(QString::fromUtf8(
                                  wxtest::lireFichier(relais.path() + QString("/%1-%2").arg(quoi).arg(n)))
                                  .trimmed())
                         .toStdString();
        return l;
    };
    auto montage = t.monter();

    // Another program takes each port on 127.0.0.1 alone: the gateway's key must not go to it.
    // A tunnel of another test run on this machine may hold one already, which is the same.
    std::vector<std::unique_ptr<QTcpServer>> occupants;
    QList<int> pris;
    for (const int rang : {2, 3}) {
        SCOPED_TRACE(rang);
        // When the next tunnel never comes, how the mount stands says why.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QFile::exists(relais.path() + QString("/retenue-%1").arg(rang)); }, 20000))
            << "mount state " << int(t.etat()) << ", "
            << (t.raison() ? TexteCarteChat::motifGateway(*t.raison(), QStringLiteral("banc")).toStdString()
                           : std::string("no failure"))
            << ", connections through the relay: "
            << wxtest::lireFichier(relais.path() + QStringLiteral("/connexions")).count('\n') << "; "
            << chronologie();
        const QList<qint64> ssh = sshSur(t.cheminControle());
        ASSERT_EQ(ssh.size(), 1);
        const QList<QByteArray> argv = wxtest::lireFichier(QString("/proc/%1/cmdline").arg(ssh.first())).split('\0');
        // Its forward reads "[address:]local:127.0.0.1:remote".
        const QList<QByteArray> champs = argv.value(argv.indexOf("-L") + 1).split(':');
        const int port = champs.size() >= 3 ? champs.at(champs.size() - 3).toInt() : 0;
        ASSERT_NE(port, 0) << argv.join(' ').toStdString();
        auto &occupant = occupants.emplace_back(std::make_unique<QTcpServer>());
        if (occupant->listen(QHostAddress::LocalHost, quint16(port)))
            pris << port;
        else
            ASSERT_FALSE(PortLibre::trouver({port}));
        wxtest::ecrireFichier(relais.path() + QString("/suite-%1").arg(rang), {});
    }

    const auto adresse = QCoro::waitFor(std::move(montage));
    ASSERT_TRUE(adresse.has_value()) << PrintToString(adresse);
    EXPECT_FALSE(pris.contains(adresse->port));
    EXPECT_TRUE(ecoute(adresse->port));
    for (const auto &occupant : occupants)
        EXPECT_FALSE(occupant->hasPendingConnections()) << occupant->serverPort();
    store.toutDemonter();
}

TEST_F(TunnelVivant, ControlSocketsStayInPrivateFoldersWithinTheSocketPathLimit)
{
    activerPasserelle();
    passerelle.scripter({{"health", QJsonArray{wxtest::statut(200)}}});
    ASSERT_EQ(passerelle.demarrer({"hermes", "gateway", "run"}, portDistant), portDistant);

    // A home folder too deep for a Unix socket path: the runtime folder serves instead.
    QTemporaryDir runtime("/tmp/wx-run-XXXXXX");
    const QByteArray ancien = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString profond = home.path() + "/" + QString(80, u'p');
    StoreTunnels loin(profond, *horloge);
    const auto adresse = QCoro::waitFor(loin.pour(hote()).monter());
    qputenv("XDG_RUNTIME_DIR", ancien);
    ASSERT_TRUE(adresse.has_value()) << PrintToString(adresse);
    EXPECT_TRUE(loin.pour(hote()).cheminControle().startsWith(runtime.path() + "/harlune/t-banc-"));
    EXPECT_EQ(modeDe(runtime.path() + "/harlune"), 0700);
    loin.toutDemonter();

    // A control folder that is a link to somewhere else is not used.
    QTemporaryDir ailleurs;
    const QString lien = home.path() + "/lien";
    QDir().mkpath(lien);
    ASSERT_TRUE(QFile::link(ailleurs.path(), lien + "/.harlune"));
    StoreTunnels piege(lien, *horloge);
    EXPECT_EQ(QCoro::waitFor(piege.pour(hote()).monter()),
              TunnelHermesVivant::Resultat(std::unexpected(Echec::Liaison{"banc"})));
    EXPECT_TRUE(QDir(ailleurs.path()).isEmpty());
}
