#include "hosts/HotesStore.h"

#include "support/Attente.h"
#include "support/ServeurSSH.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Reachability probes over real ssh: the throw-away server on 127.0.0.1 answers as "banc";
// "ferme" is a port where nothing listens.
class SondesHotes : public ::testing::Test {
protected:
    HoteSSH banc() const
    {
        return HoteSSH{QStringLiteral("banc"), serveur.alias(), serveur.optionsClient(), HoteSSH::Origine::fichier};
    }
    static HoteSSH ferme()
    {
        return HoteSSH{QStringLiteral("ferme"), QStringLiteral("127.0.0.1"),
                       {QStringLiteral("-F"), QStringLiteral("/dev/null"), QStringLiteral("-p"), QStringLiteral("1")},
                       HoteSSH::Origine::fichier};
    }
    // The server reached through a configuration of its own that names one key only (ssh adds
    // identity files up): under its usual key it lets in, under a key never given it refuses.
    HoteSSH avecCle(const QString &nom, const QString &cle)
    {
        const QString config = inconnue.filePath(nom + QStringLiteral(".config"));
        QFile f(config);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Host *\n  Port %1\n  User %2\n  IdentityFile %3\n  IdentitiesOnly yes\n"
                               "  IdentityAgent none\n  UserKnownHostsFile /dev/null\n  StrictHostKeyChecking no\n")
                    .arg(serveur.port())
                    .arg(serveur.utilisateur(), cle)
                    .toUtf8());
        return HoteSSH{nom, QStringLiteral("127.0.0.1"), {QStringLiteral("-F"), config}, HoteSSH::Origine::fichier};
    }
    HoteSSH refuse()
    {
        const QString cle = inconnue.filePath(QStringLiteral("cle"));
        QProcess::execute(QStringLiteral("/usr/bin/ssh-keygen"), {QStringLiteral("-q"), QStringLiteral("-t"),
                                                                  QStringLiteral("ed25519"), QStringLiteral("-N"),
                                                                  QString(), QStringLiteral("-f"), cle});
        return avecCle(QStringLiteral("refuse"), cle);
    }
    // Probes the hosts now and waits until none is in flight.
    bool sonderEtAttendre(const QDateTime &now)
    {
        store.sonder(now);
        return wxtest::attendre(
            [&] {
                for (const HoteSSH &h : store.hotes())
                    if (store.sondeEnVol(h.nom))
                        return false;
                return true;
            },
            20000);
    }

    const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    QTemporaryDir inconnue;
    wxtest::ServeurSSH serveur;
    HotesStore store;
};

TEST_F(SondesHotes, EachHostGetsItsVerdictAndOneProbeAtATime)
{
    if (!serveur.pret())
        GTEST_SKIP() << serveur.erreur().toStdString();
    store.setHotes({banc(), ferme(), refuse(), avecCle(QStringLiteral("accepte"), serveur.racine() + QStringLiteral("/cle_client"))});
    QSignalSpy finies(&store, &HotesStore::sondeFinie);
    store.sonder(t0);
    EXPECT_TRUE(store.sondeEnVol(QStringLiteral("banc")));
    EXPECT_TRUE(store.sondeEnVol(QStringLiteral("ferme")));
    store.sonder(t0); // both are still running: nothing more starts
    ASSERT_TRUE(sonderEtAttendre(t0));
    QStringList noms;
    for (const auto &f : finies)
        noms << f.at(0).toString();
    noms.sort();
    EXPECT_EQ(noms, (QStringList{QStringLiteral("accepte"), QStringLiteral("banc"), QStringLiteral("ferme"),
                                 QStringLiteral("refuse")}))
        << "one probe per host";
    EXPECT_EQ(store.joignable(QStringLiteral("banc")), true);
    EXPECT_EQ(store.joignable(QStringLiteral("ferme")), false);
    EXPECT_EQ(store.joignable(QStringLiteral("refuse")), false) << "a key sshd refuses";
    EXPECT_EQ(store.joignable(QStringLiteral("accepte")), true) << "the same road under the key sshd knows";
    EXPECT_EQ(store.joignable(QStringLiteral("jamais")), std::nullopt);
    EXPECT_EQ(store.property("joignables").toMap().value(QStringLiteral("ferme")), QVariant(false));

    // A host that leaves the table keeps its verdict.
    store.setHotes({banc()});
    EXPECT_EQ(store.joignable(QStringLiteral("ferme")), false);
}

// A probe is due again one minute after the last one finished, not before, and never for a
// clock set back.
TEST_F(SondesHotes, AHostIsProbedAgainOnlyOnceItsVerdictIsAMinuteOld)
{
    store.horloge = [this] { return t0; };
    store.setHotes({ferme()});
    ASSERT_TRUE(sonderEtAttendre(t0));
    ASSERT_EQ(store.joignable(QStringLiteral("ferme")), false);

    const struct {
        std::chrono::seconds apres;
        bool sondee;
    } cas[] = {{59s, false}, {-10s, false}, {60s, true}};
    for (const auto &c : cas) {
        store.sonder(t0.addSecs(c.apres.count()));
        EXPECT_EQ(store.sondeEnVol(QStringLiteral("ferme")), c.sondee) << c.apres.count() << " s after";
        ASSERT_TRUE(sonderEtAttendre(t0));
    }
}

// A destination ssh would take for one of its options is never run: the host is unreachable.
TEST_F(SondesHotes, ADestinationThatLooksLikeAnOptionRunsNothing)
{
    QTemporaryDir dossier;
    const QString marque = dossier.filePath(QStringLiteral("marque"));
    store.setHotes({HoteSSH{QStringLiteral("piege"), QStringLiteral("-oProxyCommand=touch ") + marque, {},
                            HoteSSH::Origine::fichier}});
    ASSERT_TRUE(sonderEtAttendre(t0));
    EXPECT_EQ(store.joignable(QStringLiteral("piege")), false);
    EXPECT_FALSE(QFile::exists(marque));
}

} // namespace
