#include "missions/MachineTache.h"
#include "missions/TacheCrew.h"

#include <set>
#include <utility>
#include <gtest/gtest.h>

namespace {

using E = EtatTache;

// The 25 moves a task may make; every other pair of states is refused.
const std::set<std::pair<E, E>> permis{
    {E::EnAttente, E::Revendiquee},   {E::EnAttente, E::Annulee},     {E::Revendiquee, E::Active},
    {E::Revendiquee, E::EnAttente},   {E::Revendiquee, E::BesoinHumain}, {E::Revendiquee, E::RateLimited},
    {E::Revendiquee, E::Annulee},     {E::Active, E::BesoinHumain},   {E::Active, E::RateLimited},
    {E::Active, E::EnRevue},          {E::Active, E::Terminee},       {E::Active, E::EnAttente},
    {E::Active, E::Annulee},          {E::BesoinHumain, E::Active},   {E::BesoinHumain, E::EnRevue},
    {E::BesoinHumain, E::EnAttente},  {E::BesoinHumain, E::Annulee},  {E::RateLimited, E::Active},
    {E::RateLimited, E::EnAttente},   {E::RateLimited, E::Annulee},   {E::EnRevue, E::Terminee},
    {E::EnRevue, E::Active},          {E::EnRevue, E::BesoinHumain},  {E::EnRevue, E::Annulee},
    {E::Annulee, E::EnAttente},
};

TacheCrew tacheEn(E etat)
{
    TacheCrew t = TacheCrew::nouvelle("t", "T");
    t.etat = etat;
    t.raison = QStringLiteral("avant");
    t.reprenable = true;
    t.outilCourant = QStringLiteral("Bash");
    return t;
}

} // namespace

TEST(MachineTache, EveryPairOfStatesAgainstTheTable)
{
    ASSERT_EQ(permis.size(), 25);
    for (E de : EtatsTache::tous) {
        for (E vers : EtatsTache::tous) {
            const bool attendu = permis.count({de, vers}) == 1;
            EXPECT_EQ(MachineTache::autorisee(de, vers), attendu) << toRaw(de).toStdString() << " → " << toRaw(vers).toStdString();

            // appliquer: a refused move changes nothing; an accepted one (or staying put) moves
            // the state, replaces the reason and clears what the new state makes stale.
            TacheCrew t = tacheEn(de);
            const TacheCrew avant = t;
            const bool fait = t.appliquer(vers, QStringLiteral("après"));
            if (!attendu && de != vers) {
                EXPECT_FALSE(fait);
                EXPECT_EQ(t, avant);
                continue;
            }
            EXPECT_TRUE(fait);
            EXPECT_EQ(t.etat, vers);
            EXPECT_EQ(t.raison, QStringLiteral("après"));
            EXPECT_EQ(t.reprenable, vers != E::Active && vers != E::Terminee);
            EXPECT_EQ(t.outilCourant.has_value(), vers == E::Active);
        }
    }
}

TEST(MachineTache, WithoutAReasonThePreviousOneStays)
{
    TacheCrew t = tacheEn(E::Active);
    EXPECT_TRUE(t.appliquer(E::Active));
    EXPECT_EQ(t.raison, QStringLiteral("avant"));
    EXPECT_EQ(t.outilCourant, QStringLiteral("Bash"));
    EXPECT_TRUE(t.appliquer(E::BesoinHumain));
    EXPECT_EQ(t.raison, QStringLiteral("avant"));
    // Suspended, put back to waiting and claimed again, it stays resumable until it runs.
    TacheCrew s = tacheEn(E::Active);
    ASSERT_TRUE(s.appliquer(E::EnAttente));
    ASSERT_TRUE(s.appliquer(E::Revendiquee));
    EXPECT_TRUE(s.reprenable);
    ASSERT_TRUE(s.appliquer(E::Active));
    EXPECT_FALSE(s.reprenable);
}
