#include "terminals/GouverneurDemarrages.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

const QDateTime t0 = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);

struct Banc {
    GouverneurDemarrages g;
    QStringList lances;
    QSet<QString> prets;
    QSet<QString> morts;

    Banc() { g.delaiMax = 240; }
    void demander(const QString &s, int seconde = 0)
    {
        g.demander(s, t0.addSecs(seconde), [this, s] { lances.push_back(s); });
    }
    void passe(int seconde)
    {
        g.passe(
            t0.addSecs(seconde), [this](const QString &s) { return prets.contains(s); },
            [this](const QString &s) { return !morts.contains(s); });
    }
};

TEST(GouverneurDemarrages, AFourthStartWaitsForASlot)
{
    Banc b;
    for (const char *s : {"a", "b", "c", "d"})
        b.demander(QString::fromLatin1(s));
    EXPECT_EQ(b.lances, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(b.g.enFile(), QStringList{"d"});
    b.passe(2);
    EXPECT_EQ(b.lances.size(), 3) << "nothing released, nothing launched";
    b.prets.insert("b");
    b.passe(4);
    EXPECT_EQ(b.lances, (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(b.g.actifs().last(), (DemarrageEnCours{"d", t0.addSecs(4)})) << "counted from its launch";
}

TEST(GouverneurDemarrages, SlotsAreFreedByAnEndAByTheTimeLimitAndByForgetting)
{
    Banc b;
    for (const char *s : {"a", "b", "c", "d", "e", "f"})
        b.demander(QString::fromLatin1(s));
    b.morts.insert("a");
    b.passe(1);
    EXPECT_EQ(b.lances.last(), "d") << "an exited process frees its slot";

    b.g.oublier("e");
    b.g.oublier("b");
    b.passe(2);
    EXPECT_EQ(b.lances.last(), "f") << "a forgotten request never runs; a forgotten start frees a slot";
    EXPECT_FALSE(b.lances.contains("e"));

    b.demander("g", 3);
    EXPECT_EQ(b.g.enFile(), QStringList{"g"});
    b.passe(239);
    EXPECT_EQ(b.lances.last(), "f");
    b.passe(240);
    EXPECT_EQ(b.lances.last(), "g") << "c, launched at 0 s, is released at 240 s though it still runs";
}

// A tool that says it is ready frees its slot at that moment, without waiting for a pass; one
// that says nothing is still released by a pass that finds it ready after its calm.
TEST(GouverneurDemarrages, AReadySignalFreesItsSlotAtOnceAndThePassStillFreesASilentOne)
{
    Banc b;
    for (const char *s : {"a", "b", "c", "d", "e", "f"})
        b.demander(QString::fromLatin1(s));
    b.g.pret("b", t0.addMSecs(700));
    EXPECT_EQ(b.lances, (QStringList{"a", "b", "c", "d"})) << "launched at the signal";
    EXPECT_EQ(b.g.actifs().last(), (DemarrageEnCours{"d", t0.addMSecs(700)}));
    EXPECT_FALSE(b.g.compte("b"));
    EXPECT_TRUE(b.g.compte("d"));

    // A signal for a start no longer counted, for a request only queued, or for an unknown
    // session changes nothing.
    for (const char *s : {"b", "e", "z"})
        b.g.pret(QString::fromLatin1(s), t0.addSecs(1));
    EXPECT_EQ(b.lances.size(), 4);
    EXPECT_EQ(b.g.enFile(), (QStringList{"e", "f"}));

    b.passe(12);
    EXPECT_EQ(b.lances.size(), 4) << "nobody ready yet";
    b.prets.insert("a");
    b.passe(14);
    EXPECT_EQ(b.lances, (QStringList{"a", "b", "c", "d", "e"})) << "a silent start found ready by the pass";
    EXPECT_EQ(b.g.enFile(), QStringList{"f"});
}

TEST(GouverneurDemarrages, RequestsAreNeverMerged)
{
    Banc b;
    b.demander("a");
    b.demander("a");
    b.demander("a");
    b.demander("a");
    EXPECT_EQ(b.lances.size(), 3);
    EXPECT_EQ(b.g.enFile(), QStringList{"a"});
    b.g.oublier("a");
    EXPECT_TRUE(b.g.actifs().isEmpty());
    EXPECT_TRUE(b.g.enFile().isEmpty());
}

} // namespace
