#include "journeys/Parcours.h"

// A user with only the main scene presses Ctrl+Shift+Tab for the next scene: the console says
// there is nowhere to go, and the scene stays the same.
namespace {

class SceneSuivanteAuClavier : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }
};

TEST_F(SceneSuivanteAuClavier, WithOneSceneCtrlShiftTabSaysThereIsNowhereToGo)
{
    passerAccueil();
    const QRect invite(260, 845, 520, 30);
    ASSERT_TRUE(attendreImmobile(QRect(0, 0, 1440, 900), QStringLiteral("the canvas at rest")));
    const QImage avant = photo(QStringLiteral("SceneSuivanteAuClavier-avant"));

    etape(QStringLiteral("Ctrl+Shift+Tab"));
    touches(QStringLiteral("ctrl+shift+Tab"));
    ASSERT_TRUE(attendreDessin(avant, invite, QStringLiteral("the toast in the console's prompt")));
    photo(QStringLiteral("SceneSuivanteAuClavier-une-seule"));
    EXPECT_EQ(etat().value(QStringLiteral("scene")).toString(), QStringLiteral("Scène principale"));
}

} // namespace
