#include "cards/Palette.h"
#include "platform/UserDefaults.h"
#include "state/ApparenceCockpit.h"

#include <gtest/gtest.h>

namespace {

class Zen : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("zenMode"));
        a.horlogeMs = [this] { return maintenant; };
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("zenMode"));
        Palette::setZen(false);
        Palette::setT(0);
    }
    void attendre(qint64 ms)
    {
        maintenant += ms;
        a.etapeZen();
    }

    qint64 maintenant = 1000;
    ApparenceCockpit a;
};

TEST_F(Zen, TheBlendEasesOverHalfASecondAndIsRemembered)
{
    a.setZen(true);
    EXPECT_TRUE(a.zenMode());
    EXPECT_TRUE(Palette::zen());
    EXPECT_EQ(UserDefaults::ouvrir()->value("zenMode").toBool(), true);
    struct Pas {
        qint64 ms;
        double progres;
    };
    // Ease-in-out cubic over 550 ms: 4g³ before half-way, 1 − ½(2 − 2g)³ after.
    const QList<Pas> pas{{110, 4 * 0.2 * 0.2 * 0.2}, {165, 0.5}, {165, 1 - 0.5 * std::pow(0.4, 3)}, {110, 1.0}};
    for (const auto &p : pas) {
        attendre(p.ms);
        EXPECT_NEAR(a.zenProgress(), p.progres, 1e-9) << maintenant;
        EXPECT_NEAR(Palette::t(), a.zenProgress(), 1e-12);
    }
    EXPECT_FALSE(a.zenEnCours());

    a.setZen(false);
    attendre(275);
    EXPECT_NEAR(a.zenProgress(), 0.5, 1e-9);
    attendre(275);
    EXPECT_NEAR(a.zenProgress(), 0, 1e-9);
    EXPECT_EQ(UserDefaults::ouvrir()->value("zenMode").toBool(), false);

    // Turned back half-way, the way home takes half the time.
    a.setZen(true);
    attendre(275);
    a.setZen(false);
    attendre(274);
    EXPECT_TRUE(a.zenEnCours());
    attendre(1);
    EXPECT_NEAR(a.zenProgress(), 0, 1e-9);
    EXPECT_FALSE(a.zenEnCours());
}

TEST_F(Zen, ReducedMotionAndRestoring)
{
    a.mouvementReduit = [] { return true; };
    a.setZen(true);
    EXPECT_EQ(a.zenProgress(), 1.0);
    EXPECT_FALSE(a.zenEnCours());

    ApparenceCockpit suivant;
    suivant.restoreZen();
    EXPECT_TRUE(suivant.zenMode());
    EXPECT_EQ(suivant.zenProgress(), 1.0);
    EXPECT_EQ(Palette::t(), 1.0);
}

TEST_F(Zen, WhichCardsHide)
{
    EXPECT_FALSE(a.zenHidden("agent.codeur"));
    a.setZen(true);
    struct Cas {
        const char *id;
        bool cache;
    };
    const QList<Cas> cas{{"agent.codeur", true}, {"agent.inconnu", true}, {"term.1", false}, {"agent.chef", false}};
    a.zenReveal(AgentKind::Chef);
    for (const auto &c : cas)
        EXPECT_EQ(a.zenHidden(c.id), c.cache) << c.id;
    a.toggleZenRevealAll();
    EXPECT_FALSE(a.zenHidden("agent.codeur"));
    // Switching clears the reveals.
    a.setZen(false);
    a.setZen(true);
    EXPECT_FALSE(a.zenRevealAll());
    EXPECT_TRUE(a.zenRevealedAgents().empty());
}

} // namespace
