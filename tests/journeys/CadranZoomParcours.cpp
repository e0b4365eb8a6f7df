#include "journeys/Parcours.h"

#include <cstdlib>

// A user zooms in with Ctrl+=: the zoom dial comes up at the bottom left reading the new
// zoom, and fades out on its own a moment after the camera stopped; Ctrl+- wakes it again.
namespace {

class CadranZoom : public wxtest::Parcours {
protected:
    static void SetUpTestSuite() { ouvrirCockpit({}); }

    // The dial's readout and plus sign come above the report button: the dial is up when that
    // corner no longer shows what it showed at rest.
    bool cadranAffiche()
    {
        const QImage ecran = photo(QStringLiteral("attente"));
        int changes = 0;
        for (int y = zone.top(); y <= zone.bottom(); ++y)
            for (int x = zone.left(); x <= zone.right(); ++x)
                changes += std::abs(qGray(ecran.pixel(x, y)) - qGray(repos.pixel(x, y))) > 60;
        return changes > 10;
    }
    const QRect zone{68, 776, 52, 24};
    QImage repos;
};

TEST_F(CadranZoom, CtrlEqualsShowsTheDialThatFadesAfterTheCameraStops)
{
    passerAccueil();
    // The welcome's going moves no camera: once it is gone the corner is at rest, no dial.
    ASSERT_TRUE(attendreImmobile(QRect(0, 780, 400, 120), QStringLiteral("the toolbar at rest")));
    repos = photo(QStringLiteral("CadranZoom-avant"));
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
