// The staged birth of a ready card over a simulated clock: one block at a time, 320 ms as its
// skeleton, 260 ms writing, then solid; a restart begins again from the first block.
#include "workshop/NaissanceCarte.h"

#include "support/HorlogeSimulee.h"

#include <gtest/gtest.h>

#include <utility>

using namespace std::chrono_literals;
using VuesGenerees::BirthPhase;

namespace {

struct Instant {
    std::chrono::milliseconds t;
    int bornCount;
    QString phase;
    bool actif;
    QStringList rendus; // of blocks 0, 1, 2
};

QStringList rendus(const NaissanceCarte &n, int blocs, bool sans = false)
{
    QStringList l;
    for (int i = 0; i < blocs; ++i)
        l << n.rendu(i, sans);
    return l;
}

} // namespace

TEST(NaissanceCarte, ThreeBlocksAreBornOneAfterAnotherAndTheGlowEndsWithTheLast)
{
    wxtest::HorlogeSimulee horloge;
    NaissanceCarte n;
    n.setHorloge(&horloge);
    n.demarrer(3, false);
    const QList<Instant> chronologie = {
        {0ms, 0, "skeleton", true, {"skeleton", "absent", "absent"}},
        {319ms, 0, "skeleton", true, {"skeleton", "absent", "absent"}},
        {320ms, 0, "writing", true, {"writing", "absent", "absent"}},
        {579ms, 0, "writing", true, {"writing", "absent", "absent"}},
        {580ms, 1, "skeleton", true, {"solid", "skeleton", "absent"}},
        {900ms, 1, "writing", true, {"solid", "writing", "absent"}},
        {1160ms, 2, "skeleton", true, {"solid", "solid", "skeleton"}},
        {1739ms, 2, "writing", true, {"solid", "solid", "writing"}},
        {1740ms, 3, "skeleton", false, {"solid", "solid", "solid"}},
    };
    std::chrono::milliseconds present = 0ms;
    for (const Instant &i : chronologie) {
        horloge.avancer(i.t - present);
        present = i.t;
        EXPECT_EQ(n.bornCount(), i.bornCount) << i.t.count();
        EXPECT_EQ(n.curPhase(), i.phase) << i.t.count();
        EXPECT_EQ(n.readyBirthActive(), i.actif) << i.t.count();
        EXPECT_EQ(rendus(n, 3), i.rendus) << i.t.count();
    }
}

TEST(NaissanceCarte, FlaggedOrEmptyCardsAreSolidAtOnceAndARestartBeginsAgain)
{
    wxtest::HorlogeSimulee horloge;
    NaissanceCarte n;
    n.setHorloge(&horloge);

    n.demarrer(4, true);
    EXPECT_EQ(n.bornCount(), 4);
    EXPECT_FALSE(n.readyBirthActive());
    EXPECT_EQ(rendus(n, 4), QStringList(4, "solid"));

    n.demarrer(0, false);
    EXPECT_EQ(n.bornCount(), 0);
    EXPECT_FALSE(n.readyBirthActive());

    // Half way through a birth the block count changes: the new start begins from block 0.
    n.demarrer(3, false);
    horloge.avancer(700ms);
    EXPECT_EQ(n.bornCount(), 1);
    n.demarrer(2, false);
    EXPECT_EQ(n.bornCount(), 0);
    EXPECT_EQ(n.curPhase(), "skeleton");
    horloge.avancer(1160ms);
    EXPECT_EQ(n.bornCount(), 2);
    EXPECT_FALSE(n.readyBirthActive());

    // A cancelled birth freezes where it stood, its glow still on.
    n.demarrer(2, false);
    horloge.avancer(400ms);
    n.annuler();
    horloge.avancer(5s);
    EXPECT_EQ(n.bornCount(), 0);
    EXPECT_EQ(n.curPhase(), "writing");
    EXPECT_TRUE(n.readyBirthActive());
    EXPECT_EQ(horloge.enAttente(), 0);
}

// What a start or a change of the flag sets is announced with `anime` false, so the view makes it
// at once; the birth's own steps come with `anime` true, for the view to ease them.
TEST(NaissanceCarte, OnlyTheBirthsOwnStepsAreAnnouncedAsAnimated)
{
    wxtest::HorlogeSimulee horloge;
    NaissanceCarte n;
    n.setHorloge(&horloge);
    QList<bool> lus;
    QObject::connect(&n, &NaissanceCarte::changed, [&] { lus << n.anime(); });
    const auto releve = [&] { return std::exchange(lus, {}); };

    n.demarrer(2, false);
    EXPECT_EQ(releve(), QList<bool>{false}) << "a start";
    horloge.avancer(320ms);
    horloge.avancer(260ms);
    EXPECT_EQ(releve(), (QList<bool>{true, true})) << "writing, then solid";
    n.setSans(true);
    EXPECT_EQ(n.rendu(1), "solid");
    n.setSans(true);
    EXPECT_EQ(releve(), QList<bool>{false}) << "the flag, once";
    n.demarrer(3, true);
    EXPECT_EQ(releve(), QList<bool>{false}) << "a start not to be born";
    EXPECT_TRUE(n.anime());
}
