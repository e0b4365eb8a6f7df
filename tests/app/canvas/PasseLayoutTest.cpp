#include "app/canvas/CanvasDeTest.h"

#include "scenes/NotesCanvas.h"
#include "shell/PulseStore.h"
#include "windows/FenetreLayout.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

class PasseLayout : public wxtest::CanvasDeTest {
protected:
    void attendre(const QString &id, QPointF centre, QSizeF taille)
    {
        SCOPED_TRACE(id.toStdString());
        const QPointF c = geo().positions().value(id, QPointF(-1, -1));
        const QSizeF t = geo().sizes().value(id);
        EXPECT_NEAR(c.x(), centre.x(), 0.01);
        EXPECT_NEAR(c.y(), centre.y(), 0.01);
        EXPECT_NEAR(t.width(), taille.width(), 0.01);
        EXPECT_NEAR(t.height(), taille.height(), 0.01);
    }

    // Two windows laid out, then a third born 100 ms ago at (1000, 600), 500 × 300.
    void naissanceFraiche()
    {
        preparer();
        ouvrir(terminaux(2));
        choreo().choreograph("test");
        ouvrir({"term.3"});
        geo().setPosition("term.3", {1000, 600});
        geo().setSize("term.3", {500, 300});
        choreo().noterNaissance("term.3");
        horloge->avancer(100ms);
    }
};

// The window zone of a 1440 × 900 canvas: 14 from the left, 32 from the top, 14 from the right
// and 106 from the bottom.
const QRectF zone1440(14, 32, 1412, 762);

TEST_F(PasseLayout, WorkedExamplesAt1440)
{
    preparer();
    ouvrir(terminaux(3));
    choreo().choreograph("test");
    attendre("term.1", {363.5, 219}, {699, 374});
    attendre("term.2", {1076.5, 219}, {699, 374});
    attendre("term.3", {363.5, 607}, {699, 374});

    fenetres().setPlanAuto(false);
    fenetres().setPlan(PlanFenetres::Colonnes);
    choreo().choreograph("plan-colonnes", true, true);
    const double largeur = (1412 - 28) / 3.0;
    attendre("term.1", {244.67, 413}, {largeur, 762});
    attendre("term.2", {720, 413}, {largeur, 762});
    attendre("term.3", {1195.33, 413}, {largeur, 762});
}

// Every plan, automatic or chosen, with 1 to 6 windows: each window is placed inside the zone,
// at least at the floor, and no two overlap while the floor does not bite.
TEST_F(PasseLayout, EveryPlanPlacesOneToSixWindowsInTheZone)
{
    const std::optional<PlanFenetres> plans[] = {std::nullopt, PlanFenetres::Grille, PlanFenetres::Colonnes,
                                                 PlanFenetres::Scene, PlanFenetres::PreviewAgents};
    for (const auto &plan : plans) {
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE((plan ? toRaw(*plan).toStdString() : std::string("auto")) + " × " +
                         std::to_string(n));
            preparer();
            fenetres().setPlanAuto(!plan);
            if (plan)
                fenetres().setPlan(*plan);
            const QStringList ids = terminaux(n);
            ouvrir(ids);
            choreo().choreograph("test");
            const PlanFenetres effectif = fenetres().planPour(n);
            const bool mord = FenetreLayout::plancherMord(n, zone1440.size(), effectif);
            QList<QRectF> cadres;
            for (const QString &id : ids) {
                const QRectF r = cadre(id);
                EXPECT_GE(r.width(), 320 - 0.01) << id.toStdString();
                EXPECT_GE(r.height(), 220 - 0.01) << id.toStdString();
                if (!mord) {
                    EXPECT_TRUE(zone1440.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r)) << id.toStdString();
                    for (const QRectF &autre : cadres)
                        EXPECT_FALSE(r.adjusted(0.5, 0.5, -0.5, -0.5).intersects(autre)) << id.toStdString();
                }
                cadres.append(r);
            }
        }
    }
}

// Panels that eat the width (the aviary and the tutorial on a small screen) or an obstacle
// that leaves no room used to pile every window over the others in one column, where none
// could be read and no arrangement order got them out. Squeezed, the tiles keep their floor
// and stay apart; they may reach past the panels, where the camera can take them in.
TEST_F(PasseLayout, ASqueezedZoneNeverPilesTheWindows)
{
    const std::optional<PlanFenetres> plans[] = {std::nullopt, PlanFenetres::Grille, PlanFenetres::Colonnes,
                                                 PlanFenetres::Scene, PlanFenetres::PreviewAgents};
    const struct {
        const char *quoi;
        QSizeF viewport;
        bool panneaux;
        bool obstacle;
    } serrages[] = {
        {"aviary and tutorial at 1024", {1024, 700}, true, false},
        {"aviary and tutorial at 1440", {1440, 900}, true, false},
        {"a pinned window over the zone", {1440, 900}, false, true},
    };
    for (const auto &serrage : serrages)
        for (const auto &plan : plans)
            for (int n = 2; n <= 9; ++n) {
                SCOPED_TRACE(std::string(serrage.quoi) + ", " +
                             (plan ? toRaw(*plan).toStdString() : std::string("auto")) + " × " +
                             std::to_string(n));
                preparer(serrage.viewport);
                choreo().sources.brevetOuvert = [p = serrage.panneaux] { return p; };
                fenetres().setVoliereVisible(serrage.panneaux);
                fenetres().setPlanAuto(!plan);
                if (plan)
                    fenetres().setPlan(*plan);
                const QStringList ids = terminaux(n);
                ouvrir(ids);
                if (serrage.obstacle) {
                    ouvrir({"term.pin"});
                    geo().setPosition("term.pin", {720, 420});
                    geo().setSize("term.pin", {1400, 760});
                    choreo().epingler("term.pin");
                }
                choreo().choreograph("tidy-clavier", true, true);
                QList<QRectF> cadres;
                for (const QString &id : ids) {
                    const QRectF r = cadre(id);
                    EXPECT_GE(r.width(), 320 - 0.01) << id.toStdString();
                    EXPECT_GE(r.height(), 220 - 0.01) << id.toStdString();
                    for (const QRectF &autre : cadres)
                        EXPECT_FALSE(r.adjusted(0.5, 0.5, -0.5, -0.5).intersects(autre)) << id.toStdString();
                    cadres.append(r);
                }
            }
}

// Tiles held at their floor run past the zone when many windows share a small screen: the
// camera that nobody moved stays at rest all the same, full size at the origin, and a pass of
// nobody's asking brings it back there.
TEST_F(PasseLayout, TheRestingCameraStaysAtFullSizeThoughTilesRunPastTheScreen)
{
    const struct {
        QSizeF viewport;
        int n;
        bool panneaux;
        std::optional<PlanFenetres> plan;
    } cas[] = {{{1440, 900}, 9, false, PlanFenetres::Scene},
               {{1280, 800}, 7, true, std::nullopt},
               {{1280, 800}, 7, true, PlanFenetres::Scene},
               {{1024, 700}, 6, true, std::nullopt},
               {{1024, 700}, 6, true, PlanFenetres::Grille}};
    for (const auto &k : cas) {
        const std::optional<PlanFenetres> plan = k.plan;
        {
            SCOPED_TRACE(std::to_string(k.n) + " windows, " + (plan ? toRaw(*plan).toStdString() : "auto"));
            preparer(k.viewport);
            choreo().sources.brevetOuvert = [p = k.panneaux] { return p; };
            fenetres().setVoliereVisible(k.panneaux);
            fenetres().setPlanAuto(!plan);
            if (plan)
                fenetres().setPlan(*plan);
            const QStringList ids = terminaux(k.n);
            ouvrir(ids);
            choreo().choreograph("tidy-clavier", true, true);
            EXPECT_EQ(geo().canvasScale(), 1.0);
            EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0));
            const double droite = k.viewport.width() - (k.panneaux ? 306 + 322 : 14);
            const double bas = k.viewport.height() - 106;
            double plusADroite = 0, plusBas = 0;
            for (const QString &id : ids) {
                plusADroite = std::max(plusADroite, cadre(id).right());
                plusBas = std::max(plusBas, cadre(id).bottom());
            }
            EXPECT_TRUE(plusADroite > droite + 0.5 || plusBas > bas + 0.5)
                << "the case lays its tiles within the screen: " << plusADroite << ", " << plusBas;
            // Moved by nobody's hand, the camera is brought back to rest by the next pass.
            geo().setCamera(QPointF(0, 0), 0.8);
            choreo().choreograph("test");
            EXPECT_EQ(geo().canvasScale(), 1.0);
        }
    }

    // Two windows fit: the camera rests at full size.
    preparer();
    ouvrir(terminaux(2));
    choreo().choreograph("tidy-clavier", true, true);
    EXPECT_EQ(geo().canvasScale(), 1.0);
}

// Eleven utility cards beside three agents share the grid with them, which gives every window
// the same tile: squeezed under the floor, the tiles used to overlap and the agents' terminals
// lay under the cards after them. Each keeps at least the floor of a window (320 × 220) and no
// window lies over it, with or without the aviary beside the zone. (The plan treats every
// window alike: terminals stand for the utility cards here.)
TEST_F(PasseLayout, ManyUtilityCardsLeaveTheAgentsTheirFloorAndTheirRoom)
{
    for (const bool voliere : {false, true}) {
        SCOPED_TRACE(voliere ? "with the aviary" : "without the aviary");
        preparer();
        fenetres().setVoliereVisible(voliere);
        const QStringList agents = terminaux(3), autres = terminaux(11, 4);
        ouvrir(agents + autres);
        choreo().choreograph("tidy-clavier", true, true);
        for (const QString &agent : agents) {
            const QRectF r = cadre(agent);
            EXPECT_GE(r.width(), 320 - 0.01) << agent.toStdString();
            EXPECT_GE(r.height(), 220 - 0.01) << agent.toStdString();
            for (const QString &autre : agents + autres) {
                if (autre == agent)
                    continue;
                EXPECT_FALSE(r.adjusted(0.5, 0.5, -0.5, -0.5).intersects(cadre(autre)))
                    << agent.toStdString() << " under " << autre.toStdString();
            }
        }
    }
}

TEST_F(PasseLayout, AutomaticPlanByCount)
{
    preparer();
    ouvrir(terminaux(2));
    choreo().choreograph("test");
    // Two windows side by side, full height.
    attendre("term.1", {363.5, 413}, {699, 762});
    attendre("term.2", {1076.5, 413}, {699, 762});

    // Three with a browser: the browser large, the two others in a column beside it.
    ouvrir({"card.browser"});
    fenetres().setRangs({{"term.1", 1}, {"card.browser", 2}, {"term.2", 3}});
    choreo().choreograph("test");
    const double large = 0.62 * 1412 - 7, cote = 0.38 * 1412 - 7;
    attendre("card.browser", {14 + large / 2, 413}, {large, 762});
    attendre("term.1", {14 + large + 14 + cote / 2, 32 + 187}, {cote, 374});
    attendre("term.2", {14 + large + 14 + cote / 2, 32 + 388 + 187}, {cote, 374});
}

TEST_F(PasseLayout, TheRightReserveFollowsTheAviaryAndTheTutorial)
{
    preparer();
    bool tutoriel = false;
    choreo().sources.brevetOuvert = [&tutoriel] { return tutoriel; };
    ouvrir({"term.1"});
    fenetres().setVoliereVisible(true);
    choreo().choreograph("test");
    attendre("term.1", {14 + (1440 - 14 - 306) / 2.0, 413}, {1440 - 14 - 306, 762});
    tutoriel = true;
    choreo().choreograph("test");
    attendre("term.1", {14 + (1440 - 14 - 628) / 2.0, 413}, {1440 - 14 - 628, 762});
    // Saved before a stage, the aviary's earlier state counts.
    fenetres().voliereAvantStage = false;
    tutoriel = false;
    choreo().choreograph("test");
    attendre("term.1", {720, 413}, {1412, 762});
}

TEST_F(PasseLayout, APinnedWindowKeepsItsPlaceAndIsAnObstacle)
{
    preparer();
    ouvrir(terminaux(2));
    geo().setPosition("term.1", {1200, 300});
    geo().setSize("term.1", {400, 300});
    choreo().epingler("term.1");
    for (int i = 0; i < 3; ++i)
        choreo().choreograph("test");
    attendre("term.1", {1200, 300}, {400, 300});
    // The other takes the largest free rectangle: left of the pin, the gap kept.
    const QRectF autre = cadre("term.2");
    EXPECT_EQ(autre, QRectF(14, 32, 1000 - 14 - 14, 762));
    EXPECT_FALSE(autre.intersects(QRectF(1000 - 13.9, 150, 400, 300)));
}

TEST_F(PasseLayout, ALoneFreshBirthKeepsItsPlaceButTwoHaveNoNewborn)
{
    naissanceFraiche();
    choreo().choreograph("test");
    attendre("term.3", {1000, 600}, {500, 300});
    for (const char *id : {"term.1", "term.2"})
        EXPECT_FALSE(cadre(id).intersects(QRectF(750 - 13.9, 450 - 13.9, 527.8, 327.8))) << id;

    // Too old: it joins the grid.
    horloge->avancer(500ms);
    choreo().choreograph("test");
    EXPECT_NE(geo().positions().value("term.3"), QPointF(1000, 600));

    // Two fresh births: neither keeps its place.
    geo().setPosition("term.3", {1000, 600});
    choreo().noterNaissance("term.2");
    choreo().noterNaissance("term.3");
    choreo().choreograph("test");
    EXPECT_NE(geo().positions().value("term.3"), QPointF(1000, 600));
    attendre("term.3", {363.5, 607}, {699, 374});
}

// A plan the user chooses right after an opening lays every window out, the newborn too: the
// cockpit says the windows are in a grid, so they are.
TEST_F(PasseLayout, AChosenPlanPlacesAFreshBirthToo)
{
    naissanceFraiche();
    choreo().choreograph("plan-auto", true, true);
    const auto cases = FenetreLayout::rangerGrille({"term.1", "term.2", "term.3"}, zone1440, zone1440);
    for (const auto &c : cases)
        attendre(c.id, c.centre, c.taille);
}

TEST_F(PasseLayout, TheMaximisedWindowTakesTheFullFrame)
{
    preparer();
    ouvrir(terminaux(3));
    fenetres().setAgrandieId(QStringLiteral("term.2"));
    choreo().choreograph("fenetre-agrandir");
    attendre("term.2", {720, 413}, {1412, 762});
    attendre("term.1", {363.5, 219}, {699, 374});
}

TEST_F(PasseLayout, TheCameraRestsUnlessTheUserMovedItOrAStageIsShown)
{
    preparer();
    ouvrir(terminaux(2));
    const auto deplacer = [this] { geo().setCamera({40, -30}, 1.5); };

    deplacer();
    choreo().choreograph("test");
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0));
    EXPECT_EQ(geo().canvasScale(), 1.0);

    deplacer();
    choreo().cameraPanneeParLHumain = true;
    choreo().choreograph("test");
    EXPECT_EQ(geo().canvasOffset(), QPointF(40, -30)) << "the user's pan is left alone";
    choreo().choreograph("tidy-clavier", true, true);
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0));
    EXPECT_FALSE(choreo().cameraPanneeParLHumain);

    // A change of plan brings the camera back, even after a pan; not with a stage shown.
    deplacer();
    choreo().cameraPanneeParLHumain = true;
    ouvrir({"term.3"});
    choreo().choreograph("test");
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0)) << "columns to grid";
    deplacer();
    fenetres().setStageId(QStringLiteral("term.1"));
    ouvrir({"term.4", "term.5"});
    choreo().choreograph("test");
    EXPECT_EQ(geo().canvasOffset(), QPointF(40, -30)) << "a stage keeps the camera";
    choreo().choreograph("scene", true, true);
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0));
}

TEST_F(PasseLayout, WritesPositionsOnceAndSizesOnceWithTheReasonsEase)
{
    preparer();
    ouvrir(terminaux(50));
    QSignalSpy positions(&geo(), &LayoutStore::positionsChanged);
    QSignalSpy tailles(&geo(), &LayoutStore::sizesChanged);
    choreo().choreograph("test");
    EXPECT_EQ(positions.count(), 1);
    EXPECT_EQ(tailles.count(), 1);
    EXPECT_EQ(geo().positions().size(), 50);

    struct Cas {
        const char *raison;
        double duree;
    };
    for (const Cas &c : {Cas{"fold-x", 0.22}, Cas{"defocus", 0.22}, Cas{"canvas-defocus", 0.25},
                         Cas{"overview-agent", 0.22}, Cas{"scene", 0.18}, Cas{"scene-x", 0.25}}) {
        geo().setPositions({});
        choreo().choreograph(c.raison);
        EXPECT_EQ(geo().animationPositions(), AnimationLayout::easeOut(c.duree)) << c.raison;
    }
    geo().setPositions({});
    choreo().choreograph("naissance", false);
    EXPECT_EQ(geo().animationPositions(), AnimationLayout::aucune());
    geo().reduceMotion = true;
    geo().setPositions({});
    choreo().choreograph("test");
    EXPECT_EQ(geo().animationPositions(), AnimationLayout::aucune());
}

// Notes added one at a time, through grids of changing shape, lie where a pass that lays every
// window out from nothing puts them; an add that keeps the grid's shape moves no other note,
// and a note dragged away goes back to its tile at the next add, as a whole pass would send it.
TEST_F(PasseLayout, NotesAddedOneByOneLieWhereAWholePassPutsThem)
{
    preparer();
    std::optional<QStringList> touches;
    QObject::connect(&geo(), &LayoutStore::positionsChanged, &geo(), [&] {
        if (geo().touches())
            touches = *geo().touches();
    });
    int formesGardees = 0;
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE(n);
        if (n == 41)
            geo().setPosition(QStringLiteral("note.") + etat->notes().at(20).id, {5000, 5000});
        touches.reset();
        NotesCanvas::addNote(*etat, QStringLiteral("Note %1").arg(n));
        const QString nouvelle = QStringLiteral("note.") + etat->notes().first().id;
        const LayoutStore::Positions positions = geo().positions();
        const LayoutStore::Tailles tailles = geo().sizes();
        ASSERT_EQ(positions.size(), n);

        const QSizeF zone(zone1440.size());
        if (n > 1 && n != 41 &&
            FenetreLayout::grilleAuto(n, zone) == FenetreLayout::grilleAuto(n - 1, zone)) {
            EXPECT_EQ(touches, QStringList{nouvelle}) << "only the new note is placed";
            ++formesGardees;
        }

        // The same notes laid out from nothing.
        geo().setPositions({});
        geo().setSizes({});
        choreo().choreograph(QStringLiteral("note-add"));
        EXPECT_EQ(geo().positions(), positions);
        EXPECT_EQ(geo().sizes(), tailles);
    }
    EXPECT_GT(formesGardees, 20) << "the grid kept its shape through many of the adds";
}

TEST_F(PasseLayout, NoFreeWindowMovesNothingButTheCameraRuleAndTheDimmingStillApply)
{
    AppState &app = preparer();
    app.pulse().setDimmedCardIds({"card.x"});
    geo().setCamera({10, 10}, 1);
    QSignalSpy positions(&geo(), &LayoutStore::positionsChanged);
    choreo().choreograph("test");
    EXPECT_EQ(positions.count(), 0);
    EXPECT_TRUE(app.pulse().dimmedCardIds().isEmpty());
    EXPECT_EQ(app.pulse().dimmedAnimationMs(), 120);
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0));
}

TEST_F(PasseLayout, ASmallViewportIsRaisedToItsFloors)
{
    preparer({600, 300});
    ouvrir({"term.1"});
    choreo().choreograph("test");
    // The zone is max(600, 400) − 28 wide and at least 180 high; the tile keeps its floors.
    attendre("term.1", {14 + 286, 32 + 110}, {572, 220});
}

TEST_F(PasseLayout, DrawingsAreObstacles)
{
    preparer();
    choreo().sources.formesDessin = [] {
        return QList<SourcesCanvas::Forme>{{{QPointF(100, 100), QPointF(200, 150)}, 2, std::nullopt}};
    };
    EXPECT_EQ(choreo().rectsDessins(),
              QList<QRectF>{QRectF(100 - 8 - 36, 100 - 8 - 36, 100 + 16 + 72, 50 + 16 + 72)});
    ouvrir({"term.1"});
    choreo().choreograph("test");
    EXPECT_FALSE(cadre("term.1").intersects(QRectF(56, 56, 188, 138)));

    choreo().sources.formesDessin = [] {
        return QList<SourcesCanvas::Forme>{{{}, 20, std::nullopt},
                                           {{QPointF(0, 0)}, 20, QRectF(0, 0, 50, 19)},
                                           {{QPointF(5, 5)}, 12, std::nullopt}};
    };
    EXPECT_EQ(choreo().rectsDessins(),
              (QList<QRectF>{QRectF(-36, -36, 122, 91), QRectF(5 - 12 - 36, 5 - 12 - 36, 96, 96)}));
}

} // namespace
