#include "../state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "windows/FenetresStore.h"
#include "windows/ModeleMiniCarte.h"

#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

TEST(ModeleMiniCarte, TheStagedOrMaximisedWindowIsDrawnAlone)
{
    const QStringList ordonnes = {"fen.chef", "term.1", "term.2"};
    struct Cas {
        const char *quoi;
        std::optional<QString> stage;
        QSet<QString> masquees;
        std::optional<QString> agrandie;
        QStringList attendus;
    };
    const Cas cas[] = {
        {"all", {}, {}, {}, ordonnes},
        {"hidden", {}, {"term.1"}, {}, {"fen.chef", "term.2"}},
        {"maximised", {}, {}, QStringLiteral("term.2"), {"term.2"}},
        {"staged wins", QStringLiteral("term.1"), {}, QStringLiteral("term.2"), {"term.1"}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ModeleMiniCarte::montrees(ordonnes, c.stage, c.masquees, c.agrandie), c.attendus) << c.quoi;

    EXPECT_EQ(ModeleMiniCarte::cadreVisible(2, {-200, -100}, {800, 600}), QRectF(100, 50, 400, 300));
    // A collapsed zoom is read as 0.01.
    EXPECT_EQ(ModeleMiniCarte::cadreVisible(0, {0, 0}, {8, 6}), QRectF(0, 0, 800, 600));
}

// The minimap on a cockpit with two terminal windows, on the simulated clock.
class MiniCarte : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        app.choregraphe().viewportChanged({1000, 600});
        app.geo().setCamera({0, 0}, 1);
        modele.setApp(&app);
    }
    void ouvrir()
    {
        etat->geo().setSizes({{"term.1", {400, 300}}, {"term.2", {400, 300}}});
        etat->geo().setPositions({{"term.1", {300, 200}}, {"term.2", {800, 200}}});
        etat->fenetres().setRangs({{"term.1", 1}, {"term.2", 2}});
    }
    ModeleMiniCarte modele;
};

TEST_F(MiniCarte, AppearsWithItsFirstWindowAndFadesFourSecondsAfterTheLastChange)
{
    EXPECT_FALSE(modele.presente()) << "no window, no drawing: no minimap";
    horloge->avancer(10s);
    EXPECT_FALSE(modele.montree());

    ouvrir();
    const QDateTime ouverture = horloge->maintenant();
    EXPECT_TRUE(modele.presente());
    EXPECT_EQ(modele.dernierChangement(), ouverture);
    EXPECT_TRUE(modele.montree());
    ASSERT_EQ(modele.projection().fenetres.size(), 2);
    EXPECT_EQ(modele.ids(), (QStringList{"term.1", "term.2"}));
    // Windows side by side, the canvas frame around both: the same scale for all three.
    const QRectF un = modele.projection().fenetres[0], deux = modele.projection().fenetres[1];
    EXPECT_DOUBLE_EQ(un.width(), deux.width());
    EXPECT_DOUBLE_EQ(deux.x() - un.x(), modele.projection().viewport.width() / 2);

    // The pulse sees the fourth second go by on a half-second beat.
    QSignalSpy montree(&modele, &ModeleMiniCarte::montreeChanged);
    horloge->avancer(3999ms);
    EXPECT_TRUE(modele.montree());
    horloge->avancer(501ms);
    EXPECT_FALSE(modele.montree());
    EXPECT_EQ(montree.count(), 1);

    // A focus that reorders nothing is no change; a pan is.
    etat->fenetres().setFocusId(QStringLiteral("term.2"));
    EXPECT_FALSE(modele.montree());
    EXPECT_TRUE(modele.fenetresPourVue().value(1).toMap().value("focus").toBool());
    EXPECT_FALSE(modele.fenetresPourVue().value(0).toMap().value("focus").toBool());
    etat->geo().setCamera({-50, 0}, 1);
    EXPECT_TRUE(modele.montree());
    EXPECT_EQ(modele.dernierChangement(), horloge->maintenant());

    // Hovering brings it back and keeps it; leaving after the four seconds hides it at once.
    horloge->avancer(6s);
    modele.setSurvol(true);
    EXPECT_TRUE(modele.montree());
    horloge->avancer(10s);
    EXPECT_TRUE(modele.montree());
    modele.setSurvol(false);
    EXPECT_FALSE(modele.montree());
}

TEST_F(MiniCarte, AClickFocusesTheWindowAndTheLabelCountsEveryOrderedWindow)
{
    ouvrir();
    etat->fenetres().setStageId(QStringLiteral("term.2"));
    EXPECT_EQ(modele.ids(), QStringList{"term.2"});
    EXPECT_EQ(modele.libelle(), QStringLiteral("Plan des fenêtres — 2 ouverte(s)"));
    modele.cliquer(QStringLiteral("term.1")); // not drawn: nothing to click
    EXPECT_EQ(etat->fenetres().focusId(), std::nullopt);
    modele.cliquer(QStringLiteral("term.2"));
    EXPECT_EQ(etat->fenetres().focusId(), QStringLiteral("term.2"));
    EXPECT_FALSE(modele.sceneDistante());
}

// A window laid out in the bottom-right place lies under the minimap's corner: the minimap
// steps aside, drawn nowhere and taking no pointer, and comes back once the window moves away
// or the camera takes it elsewhere.
TEST_F(MiniCarte, StepsAsideFromAWindowUnderItsCorner)
{
    ouvrir();
    EXPECT_EQ(ModeleMiniCarte::place({1000, 600}), QRectF(874, 460, 108, 66));
    EXPECT_FALSE(modele.recouvre());
    EXPECT_TRUE(modele.presente());

    etat->geo().setPosition("term.2", {800, 420});
    EXPECT_TRUE(modele.recouvre());
    EXPECT_FALSE(modele.presente());

    etat->geo().setCamera({0, -150}, 1);
    EXPECT_FALSE(modele.recouvre()) << "the camera moved the window above the corner";
    EXPECT_TRUE(modele.presente());
    etat->geo().setCamera({0, 0}, 0.5);
    EXPECT_FALSE(modele.recouvre()) << "at half size the window ends above the corner";
}

} // namespace
