#include "platform/MouvementReduit.h"
#include "platform/UserDefaults.h"
#include "shell/BrevetStore.h"

#include "app/console/RacineAvecVoix.h"
#include "orb/ModeleCompagnon.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The cockpit as a first launch leaves it: the canvas, the tutorial's panel open at the top
// right, the companion at rest at the end of the console bar, nobody touching anything.
class ReposRacine : public wxtest::RacineAvecVoix {
protected:
    void SetUp() override { UserDefaults::ouvrir()->remove(QStringLiteral("wx.compagnon")); }
    void TearDown() override
    {
        RacineAvecVoix::TearDown();
        MouvementReduit::simuler(std::nullopt);
    }

    void ouvrirLeTutoriel(bool reduit)
    {
        MouvementReduit::simuler(reduit);
        monter("compagnonBarre");
        BrevetStore::de(*app).ouvrir(true);
        ASSERT_TRUE(wxtest::attendre([&] {
            QQuickItem *panneau = element("panneauBrevet");
            return panneau && panneau->isVisible()
                   && std::abs(panneau->x() - (fenetre->width() - panneau->width() - 14)) < 0.5;
        })) << "the panel comes to the top right";
        orbe = element("orbeCompagnon");
        QQuickItem *surface = element("surfaceBrevet");
        ASSERT_NE(surface, nullptr);
        horloge = surface->findChild<QObject *>(QStringLiteral("horlogeBrevet"));
        ASSERT_NE(orbe, nullptr);
        ASSERT_NE(horloge, nullptr);
    }

    int imagesPendant(int ms) const
    {
        QSignalSpy images(fenetre, &QQuickWindow::frameSwapped);
        QTest::qWait(ms);
        return int(images.count());
    }

    // At rest the window draws only what moves by design, at its own pace: `parSeconde`
    // frames a second at most, and a frame or two of slack for a tick that falls on an edge.
    void verifierLeRepos(bool reduit, int parSeconde)
    {
        ouvrirLeTutoriel(reduit);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(orbe->property("anime").toBool(), !reduit);
        // What came with the tutorial (its panel, the welcome's going) has a few seconds to end.
        const int periode = 2000, plafond = parSeconde * periode / 1000 + 2;
        EXPECT_TRUE(wxtest::attendre([&] { return imagesPendant(500) <= plafond / 4 + 1; }, 10000))
            << "the window never came to rest";
        const int images = imagesPendant(periode);
        EXPECT_LE(images, plafond) << images << " frames in " << periode << " ms at rest";
    }

    QQuickItem *orbe = nullptr;
    QObject *horloge = nullptr;
};

// The breathing orb draws ten frames a second at rest, the dial one: nothing else moves.
TEST_F(ReposRacine, AtRestOnlyTheOrbAndTheTutorialsClockDraw) { verifierLeRepos(false, 11); }

// With the desktop's animations off the orb stands still: the clock's second is all that draws.
TEST_F(ReposRacine, WithReducedMotionOnlyTheTutorialsClockDraws) { verifierLeRepos(true, 1); }

// Left alone, the orb settles on the frame it shows and the window stops drawing; the pointer
// over the orb wakes it, and it settles again.
TEST_F(ReposRacine, ASettledOrbDrawsNothingUntilThePointerWakesIt)
{
    ouvrirLeTutoriel(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(orbe->property("anime").toBool());
    auto &temps = static_cast<wxtest::HorlogeSimulee &>(app->horloge());
    const auto poser = [&] {
        temps.avancer(ModeleCompagnon::avantDePoser);
        return wxtest::attendre([&] { return !orbe->property("anime").toBool(); });
    };
    ASSERT_TRUE(poser()) << "the orb still breathes after its time at rest";
    // The clock's dial shows the time it read last: nothing changes on screen.
    EXPECT_TRUE(wxtest::attendre([&] { return imagesPendant(500) == 0; }, 5000)) << "the window never came to rest";
    EXPECT_LE(imagesPendant(2000), 1);

    // From elsewhere first: a move to where the pointer already stands (a case before this
    // one left it there) is no move at all.
    const QPointF centre = orbe->mapToScene(QPointF(orbe->width() / 2, orbe->height() / 2));
    QTest::mouseMove(fenetre, QPoint(700, 400));
    QTest::mouseMove(fenetre, centre.toPoint());
    EXPECT_TRUE(wxtest::attendre([&] { return orbe->property("anime").toBool(); })) << "the pointer did not wake it";
    EXPECT_GE(imagesPendant(500), 2) << "a woken orb breathes";
    EXPECT_TRUE(poser());
}

// A hidden window draws nothing and keeps no animation nor clock running; shown again, both
// resume at once.
TEST_F(ReposRacine, AHiddenWindowStopsTheOrbAndTheClockUntilItShowsAgain)
{
    ouvrirLeTutoriel(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(orbe->property("anime").toBool());
    ASSERT_TRUE(horloge->property("running").toBool());

    fenetre->hide();
    ASSERT_TRUE(wxtest::attendre([&] { return app->animationsPaused(); }));
    EXPECT_TRUE(wxtest::attendre([&] { return !orbe->property("anime").toBool(); })) << "the orb still moves";
    EXPECT_FALSE(horloge->property("running").toBool()) << "the tutorial's clock still ticks";
    EXPECT_EQ(imagesPendant(300), 0);

    fenetre->show();
    ASSERT_TRUE(wxtest::attendre([&] { return !app->animationsPaused(); }));
    EXPECT_TRUE(wxtest::attendre([&] { return orbe->property("anime").toBool(); }));
    EXPECT_TRUE(horloge->property("running").toBool());
}

} // namespace
