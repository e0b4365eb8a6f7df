#include "windows/FenetreMachine.h"

#include <gtest/gtest.h>

namespace {

using K = AgentKind;

QString faces(const QList<FenetreAgent> &l)
{
    QString r;
    for (const FenetreAgent &f : l)
        r += f.flipped ? u'v' : u'r';
    return r;
}

} // namespace

TEST(FenetreMachine, OpeningRanksAfterTheCrewWindowsOnly)
{
    const auto une = FenetreMachine::ouvrir({}, K::Chercheur);
    ASSERT_EQ(une.size(), 1);
    EXPECT_EQ(une[0], (FenetreAgent{.kind = K::Chercheur, .rang = 1}));

    // Ranks 1 and 4 give 5; other canvas nodes (a terminal at 9) live elsewhere and do not count.
    const QList<FenetreAgent> deux{{.kind = K::Chef, .rang = 4}, {.kind = K::Codeur, .rang = 1}};
    const auto trois = FenetreMachine::ouvrir(deux, K::Scribe);
    ASSERT_EQ(trois.size(), 3);
    EXPECT_EQ(trois.last().kind, K::Scribe);
    EXPECT_EQ(trois.last().rang, 5);

    EXPECT_EQ(FenetreMachine::ouvrir(trois, K::Chef), trois) << "a role has one window";
}

TEST(FenetreMachine, ClosingAndFlippingTouchOnlyTheirRole)
{
    const QList<FenetreAgent> l{{.kind = K::Chef, .rang = 1}, {.kind = K::Codeur, .rang = 2}};
    const auto sansChef = FenetreMachine::fermer(l, K::Chef);
    ASSERT_EQ(sansChef.size(), 1);
    EXPECT_EQ(sansChef[0].kind, K::Codeur);
    EXPECT_EQ(FenetreMachine::fermer(l, K::Scribe), l);
    EXPECT_EQ(faces(FenetreMachine::retourner(l, K::Codeur)), "rv");
    EXPECT_EQ(faces(FenetreMachine::retourner(FenetreMachine::retourner(l, K::Codeur), K::Codeur)), "rr");
    EXPECT_EQ(FenetreMachine::retourner(l, K::Scribe), l);
}

TEST(FenetreMachine, FlippingAllTurnsTheMixedFleetToItsBack)
{
    QList<FenetreAgent> l{{.kind = K::Chef}, {.kind = K::Codeur, .flipped = true}, {.kind = K::Scribe}};
    l = FenetreMachine::retournerToutes(l);
    EXPECT_EQ(faces(l), "vvv");
    EXPECT_EQ(faces(FenetreMachine::retournerToutes(l)), "rrr");
    EXPECT_TRUE(FenetreMachine::retournerToutes({}).isEmpty());
    EXPECT_EQ(faces(FenetreMachine::poserVerso(l, false)), "rrr");
    EXPECT_EQ(faces(FenetreMachine::poserVerso(FenetreMachine::poserVerso(l, false), true)), "vvv");
}
