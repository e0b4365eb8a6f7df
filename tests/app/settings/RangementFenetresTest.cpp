#include "settings/RangementFenetres.h"

#include "platform/UserDefaults.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

struct Rangement : ::testing::Test {
    void SetUp() override { vider(); }
    void TearDown() override { vider(); }
    static void vider()
    {
        auto r = UserDefaults::ouvrir();
        r->remove(RangementFenetres::cleOuverture);
        r->remove(RangementFenetres::cleFermeture);
    }
};

TEST_F(Rangement, OnUnlessStoredAsTheBooleanFalse)
{
    wxtest::EnFrancais fr;
    EXPECT_TRUE(RangementFenetres::aLOuverture());
    EXPECT_TRUE(RangementFenetres::aLaFermeture());
    EXPECT_EQ(RangementFenetres::libelleFermer(RangementFenetres::aLaFermeture()),
              QStringLiteral("Fermer — Ctrl pour laisser les autres en place"));

    auto r = UserDefaults::ouvrir();
    r->setValue(RangementFenetres::cleOuverture, QStringLiteral("false"));
    r->setValue(RangementFenetres::cleFermeture, false);
    r->sync();
    EXPECT_TRUE(RangementFenetres::aLOuverture()) << "a text is not a Boolean";
    EXPECT_FALSE(RangementFenetres::aLaFermeture());
    EXPECT_EQ(RangementFenetres::libelleFermer(false),
              QStringLiteral("Fermer — Ctrl pour ranger les fenêtres restantes"));
}

TEST(CoalescenceRangement, TheLaterOfTheDelayAndTheRest)
{
    const QDateTime t(QDate(2026, 3, 14), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(CoalescenceRangement::echeance(t, std::nullopt), t.addMSecs(280));
    EXPECT_EQ(CoalescenceRangement::echeance(t, t.addSecs(1)), t.addSecs(1));
    EXPECT_EQ(CoalescenceRangement::echeance(t, t), t.addMSecs(280));
    EXPECT_EQ(CoalescenceRangement::echeance(t, t.addSecs(-5)), t.addMSecs(280));
    EXPECT_EQ(CoalescenceRangement::echeance(t, t.addMSecs(280)), t.addMSecs(280));
}

} // namespace
