#include "headless/StatutsExacts.h"
#include "headless/HooksStatut.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class StatutsExactsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dossier.isValid()); }

    void poser(StatutExact s) { ASSERT_TRUE(HooksStatut::poserStatut(s, dossier.path(), "term.1", t0)); }
    std::optional<StatutExact> lire(qint64 ms)
    {
        return statuts.statut(dossier.path(), "term.1", t0.addMSecs(ms));
    }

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
    EXPECT_EQ(lire(400), StatutExact::besoinDeVous);
    ASSERT_TRUE(QFile::remove(HooksStatut::chemin(dossier.path(), "term.1", HooksStatut::suffixeStatut)));
    EXPECT_EQ(lire(60'000), StatutExact::besoinDeVous);
    // The entry is not refreshed by a failed read.
    EXPECT_EQ(statuts.cache().value("term.1").lu, t0.addMSecs(400));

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
    EXPECT_EQ(lire(400), StatutExact::travaille);
    EXPECT_EQ(dits, QStringList{"term.1"});
    EXPECT_EQ(lire(900), StatutExact::travaille);
    EXPECT_EQ(dits.size(), 1) << "the same status read again";
    poser(StatutExact::fini);
    EXPECT_EQ(lire(1000), StatutExact::travaille);
    EXPECT_EQ(dits.size(), 1) << "a reading reused";
    EXPECT_EQ(lire(1400), StatutExact::fini);
    EXPECT_EQ(dits.size(), 2);
    ASSERT_TRUE(QFile::remove(HooksStatut::chemin(dossier.path(), "term.1", HooksStatut::suffixeStatut)));
    EXPECT_EQ(lire(2400), StatutExact::fini);
    EXPECT_EQ(dits.size(), 2) << "the file said nothing";
}

// A reading that found no status is shared as one that found one: a session whose hooks
// have not spoken yet (a shell, an agent just started) is not read at every ask, and what its
// hooks then write shows once the reading is 0.4 s old, or at once after forgetting.
TEST_F(StatutsExactsTest, ReusesAReadingThatFoundNothing)
{
    const QString fichier = HooksStatut::chemin(dossier.path(), "term.1", HooksStatut::suffixeStatut);
    struct Cas {
        const char *nom;
        std::optional<StatutExact> avant; // read at -1000, before the file said nothing
        bool fichierVide;                 // the reading at 0 finds an empty file, else none
        enum { rien, oublie, change } apres; // after the new line: nothing, forgotten, told the file changed
        qint64 ensuite;                   // when the next reading comes
        std::optional<StatutExact> attendu;
    };
    const Cas cas[] = {
        {"no file, new line within the reuse", std::nullopt, false, Cas::rien, 399, std::nullopt},
        {"no file, new line after the reuse", std::nullopt, false, Cas::rien, 400, StatutExact::travaille},
        {"empty file, new line within the reuse", std::nullopt, true, Cas::rien, 100, std::nullopt},
        {"empty file, new line after the reuse", std::nullopt, true, Cas::rien, 400, StatutExact::travaille},
        {"empty file, forgotten", std::nullopt, true, Cas::oublie, 1, StatutExact::travaille},
        {"no file, then told it changed", std::nullopt, false, Cas::change, 1, StatutExact::travaille},
        {"clock gone back", std::nullopt, true, Cas::rien, -5000, std::nullopt},
        {"older status kept within the reuse", StatutExact::besoinDeVous, false, Cas::rien, 399,
         StatutExact::besoinDeVous},
        {"older status, new line after the reuse", StatutExact::besoinDeVous, true, Cas::rien, 400,
         StatutExact::travaille},
        {"older status, forgotten", StatutExact::besoinDeVous, false, Cas::oublie, 1, StatutExact::travaille},
        {"older status, then told the file changed", StatutExact::besoinDeVous, true, Cas::change, 1,
         StatutExact::travaille},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        StatutsExacts s;
        QFile::remove(fichier);
        const auto lireA = [&](qint64 ms) { return s.statut(dossier.path(), "term.1", t0.addMSecs(ms)); };
        if (c.avant) {
            poser(*c.avant);
            ASSERT_EQ(lireA(-1000), c.avant);
        }
        QFile::remove(fichier);
        if (c.fichierVide) {
            QFile vide(fichier);
            ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(lireA(0), c.avant);
        poser(StatutExact::travaille);
        if (c.apres == Cas::oublie)
            s.oublier("term.1");
        else if (c.apres == Cas::change)
            s.fichierChange("term.1");
        EXPECT_EQ(lireA(c.ensuite), c.attendu);
        // Past the reuse, the file always tells.
        EXPECT_EQ(lireA(std::max<qint64>(c.ensuite, 0) + 400), StatutExact::travaille);
    }
}

// Told that the file changed while it now says nothing, the reader still has the status it
// held to fall back on, and a new reading to give once the reuse is over.
TEST_F(StatutsExactsTest, AChangedFileThatSaysNothingKeepsTheHeldStatus)
{
    poser(StatutExact::besoinDeVous);
    EXPECT_EQ(lire(0), StatutExact::besoinDeVous);
    QFile vide(HooksStatut::chemin(dossier.path(), "term.1", HooksStatut::suffixeStatut));
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly | QIODevice::Truncate));
    vide.close();
    statuts.fichierChange("term.1");
    EXPECT_EQ(lire(10), StatutExact::besoinDeVous);
    poser(StatutExact::fini);
    EXPECT_EQ(lire(20), StatutExact::besoinDeVous) << "the empty reading is reused as any other";
    statuts.fichierChange("term.1");
    EXPECT_EQ(lire(30), StatutExact::fini);
}

TEST_F(StatutsExactsTest, ForgettingMakesTheNextReadTakeTheFile)
{
    poser(StatutExact::travaille);
    EXPECT_EQ(lire(0), StatutExact::travaille);
    poser(StatutExact::fini);
    statuts.oublier("term.1");
    EXPECT_EQ(lire(10), StatutExact::fini);
}

// A question refused with Escape ends without a hook: a needs-you written before its end no
// longer holds, one written after it does, and a question shown again makes it count again.
TEST_F(StatutsExactsTest, ANeedsYouWrittenBeforeTheQuestionWentIsStale)
{
    struct Cas {
        const char *quoi;
        StatutExact statut;
        std::optional<qint64> quitteeMs; // the question's end, after t0
        bool reposee;                    // shown again since
        bool perime;
    };
    const Cas cas[] = {
        {"no question gone", StatutExact::besoinDeVous, std::nullopt, false, false},
        {"the question gone after the needs-you", StatutExact::besoinDeVous, 1500, false, true},
        {"the question gone within its second", StatutExact::besoinDeVous, 400, false, true},
        {"the question gone before the needs-you", StatutExact::besoinDeVous, -2000, false, false},
        {"the question shown again", StatutExact::besoinDeVous, 1500, true, false},
        {"working, not a needs-you", StatutExact::travaille, 1500, false, false},
    };
    for (const Cas &c : cas) {
        StatutsExacts neuf;
        HooksStatut::reinitialiser(dossier.path(), "term.1");
        poser(c.statut);
        if (c.quitteeMs)
            neuf.questionQuittee("term.1", t0.addMSecs(*c.quitteeMs));
        if (c.reposee)
            neuf.questionPosee("term.1");
        EXPECT_EQ(neuf.statut(dossier.path(), "term.1", t0.addMSecs(2000)), c.statut) << c.quoi;
        EXPECT_EQ(neuf.besoinPerime("term.1"), c.perime) << c.quoi;
    }
}

} // namespace
