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
    wxtest::ServeurSSH serveur;
    HotesStore store;
};

TEST_F(SondesHotes, EachHostGetsItsVerdictAndOneProbeAtATime)
{
    if (!serveur.pret())
        GTEST_SKIP() << serveur.erreur().toStdString();
    store.setHotes({banc(), ferme()});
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
    EXPECT_EQ(noms, (QStringList{QStringLiteral("banc"), QStringLiteral("ferme")})) << "one probe per host";
    EXPECT_EQ(store.joignable(QStringLiteral("banc")), true);
    EXPECT_EQ(store.joignable(QStringLiteral("ferme")), false);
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
