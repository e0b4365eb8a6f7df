#include "journeys/Parcours.h"

// A user zooms in with Ctrl+=: the zoom dial comes up at the bottom left reading the new
// zoom, and fades out on its own a moment after the camera stopped; Ctrl+- wakes it again.
namespace {

class CadranZoom : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }

    // The dial's readout and plus sign, light on the dark canvas: nothing else is drawn there.
    bool cadranAffiche() { return clairs(photo(QStringLiteral("attente")), QRect(68, 852, 52, 30)) > 10; }
};

TEST_F(CadranZoom, CtrlEqualsShowsTheDialThatFadesAfterTheCameraStops)
{
    passerAccueil();
    // The welcome's going moves no camera: the dial is not up.
    photo(QStringLiteral("CadranZoom-avant"));
    EXPECT_FALSE(cadranAffiche());
    etape(QStringLiteral("Ctrl+= zooms in: the dial comes up"));
    touches(QStringLiteral("ctrl+equal"));
    ASSERT_TRUE(attendreQue([&] { return cadranAffiche(); }, QStringLiteral("the zoom dial at the bottom left")));
    photo(QStringLiteral("CadranZoom-115"));

    etape(QStringLiteral("nothing moves any more: the dial fades out"));
    EXPECT_TRUE(attendreQue([&] { return !cadranAffiche(); }, QStringLiteral("the dial gone"), 8000));
    photo(QStringLiteral("CadranZoom-eteint"));

    etape(QStringLiteral("Ctrl+- zooms back: the dial comes up again"));
    touches(QStringLiteral("ctrl+minus"));
    EXPECT_TRUE(attendreQue([&] { return cadranAffiche(); }, QStringLiteral("the zoom dial back")));
    photo(QStringLiteral("CadranZoom-100"));
}

} // namespace
