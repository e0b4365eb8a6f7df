#include "headless/HooksStatut.h"
#include "headless/StatutsExacts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StatutsExactsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }

    void poser(StatutExact s) { ASSERT_TRUE(HooksStatut::poserStatut(s, dossier.path(), "term.1", t0)); }
    std::optional<StatutExact> lire(qint64 ms) { return statuts.statut(dossier.path(), "term.1", t0.addMSecs(ms)); }

    QTemporaryDir dossier;
    StatutsExacts statuts;
    const QDateTime t0 = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3), Qt::UTC);
};

// Several watchers asking within 0.4 s share one reading; the hook's newer line shows after.
TEST_F(StatutsExactsTest, ReusesAReadingForFourTenthsOfASecond)
{
    poser(StatutExact::travaille);
    EXPECT_EQ(lire(0), StatutExact::travaille);
    poser(StatutExact::fini);
    EXPECT_EQ(lire(300), StatutExact::travaille);
    EXPECT_EQ(lire(399), StatutExact::travaille);
    EXPECT_EQ(lire(400), StatutExact::fini);
    EXPECT_EQ(statuts.cache().value("term.1").lu, t0.addMSecs(400));
    // A clock that went back still counts as fresh.
    poser(StatutExact::besoinDeVous);
    EXPECT_EQ(lire(-5000), StatutExact::fini);
}

TEST_F(StatutsExactsTest, KeepsTheLastStatusWhenTheFileSaysNothing)
{
    EXPECT_EQ(lire(0), std::nullopt);
    EXPECT_TRUE(statuts.cache().isEmpty());

    poser(StatutExact::besoinDeVous);
    EXPECT_EQ(lire(0), StatutExact::besoinDeVous);
    ASSERT_TRUE(QFile::remove(HooksStatut::chemin(dossier.path(), "term.1", HooksStatut::suffixeStatut)));
    EXPECT_EQ(lire(60'000), StatutExact::besoinDeVous);
    // The entry is not refreshed by a failed read.
    EXPECT_EQ(statuts.cache().value("term.1").lu, t0);

    // Once forgotten, the next read goes to disk and finds nothing.
    statuts.oublier("term.1");
    EXPECT_EQ(lire(60'100), std::nullopt);
}

// Those who show a state hear of a reading that finds another status, and only then.
TEST_F(StatutsExactsTest, TellsOfAnotherStatus)
{
    QStringList dits;
    QObject::connect(&statuts, &StatutsExacts::change, [&](const QString &session) { dits << session; });
    EXPECT_EQ(lire(0), std::nullopt);
    EXPECT_TRUE(dits.isEmpty()) << "no status yet";
    poser(StatutExact::travaille);
    EXPECT_EQ(lire(0), StatutExact::travaille);
    EXPECT_EQ(dits, QStringList{"term.1"});
    EXPECT_EQ(lire(500), StatutExact::travaille);
    EXPECT_EQ(dits.size(), 1) << "the same status read again";
    poser(StatutExact::fini);
    EXPECT_EQ(lire(600), StatutExact::travaille);
    EXPECT_EQ(dits.size(), 1) << "a reading reused";
    EXPECT_EQ(lire(1000), StatutExact::fini);
    EXPECT_EQ(dits.size(), 2);
    ASSERT_TRUE(QFile::remove(HooksStatut::chemin(dossier.path(), "term.1", HooksStatut::suffixeStatut)));
    EXPECT_EQ(lire(2000), StatutExact::fini);
    EXPECT_EQ(dits.size(), 2) << "the file said nothing";
}

TEST_F(StatutsExactsTest, ForgettingMakesTheNextReadTakeTheFile)
{
    poser(StatutExact::travaille);
    EXPECT_EQ(lire(0), StatutExact::travaille);
    poser(StatutExact::fini);
    statuts.oublier("term.1");
    EXPECT_EQ(lire(10), StatutExact::fini);
}

} // namespace
