#include "app/canvas/CanvasDeTest.h"

#include "platform/UserDefaults.h"
#include "settings/RangementFenetres.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

namespace {

using namespace std::chrono_literals;

class RequetesNaissances : public wxtest::CanvasDeTest {
protected:
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(RangementFenetres::cleOuverture);
        CanvasDeTest::TearDown();
    }
    QStringList raisons(QSignalSpy &passes)
    {
        QStringList r;
        for (const auto &p : passes)
            r.append(p.first().toString());
        passes.clear();
        return r;
    }
    // A window far right of the viewport, born now.
    void naitreHorsChamp(const QString &id, QPointF centre)
    {
        ouvrir({id});
        geo().setPosition(id, centre);
        geo().setSize(id, {700, 450});
        choreo().noterNaissance(id);
        choreo().demanderRegardNaissance();
    }
};

TEST_F(RequetesNaissances, ABurstOfRequestsRunsOnePassAfterTheLast)
{
    preparer();
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    choreo().demanderRangement("terminal-fermer");
    horloge->avancer(50ms);
    choreo().demanderRangement("doc-fermer");
    horloge->avancer(50ms);
    choreo().demanderRangement("fenetre-fermer");
    horloge->avancer(279ms);
    EXPECT_TRUE(raisons(passes).isEmpty());
    horloge->avancer(1ms);
    EXPECT_EQ(raisons(passes), QStringList{"fenetre-fermer"});
    EXPECT_EQ(passes.size(), 0);
    EXPECT_FALSE(choreo().rangementEnAttente());

    // The next close, 1 s later, waits for the rest: 2.4 s after the previous pass.
    horloge->avancer(1s);
    choreo().demanderRangement("terminal-fermer");
    horloge->avancer(1399ms);
    EXPECT_TRUE(raisons(passes).isEmpty());
    horloge->avancer(1ms);
    EXPECT_EQ(raisons(passes), QStringList{"terminal-fermer"});
}

TEST_F(RequetesNaissances, ADragDropsThePendingRequestAndRests)
{
    preparer();
    ouvrir({"term.1"});
    choreo().choreograph("test");
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    choreo().demanderRangement("terminal-fermer");
    horloge->avancer(100ms);
    choreo().snapDraggedCard("term.1");
    horloge->avancer(2s);
    EXPECT_TRUE(raisons(passes).isEmpty());
    choreo().demanderRangement("doc-fermer");
    horloge->avancer(399ms);
    EXPECT_TRUE(raisons(passes).isEmpty()) << "2.4 s after the drop";
    horloge->avancer(1ms);
    EXPECT_EQ(raisons(passes), QStringList{"doc-fermer"});

    // A node without a position changes nothing.
    choreo().demanderRangement("x");
    choreo().snapDraggedCard("term.404");
    EXPECT_TRUE(choreo().rangementEnAttente());
}

TEST_F(RequetesNaissances, PinsAndForgetting)
{
    AppState &app = preparer();
    choreo().epingler("term.1");
    EXPECT_TRUE(choreo().epingles().isEmpty()) << "never placed";
    ouvrir({"term.1"});
    choreo().choreograph("test");
    QSignalSpy epingles(&choreo(), &Choregraphe::epinglesChanged);
    choreo().epingler("term.1");
    choreo().epingler("term.1");
    EXPECT_EQ(choreo().epingles(), QSet<QString>{"term.1"});
    EXPECT_EQ(epingles.count(), 1);

    choreo().oublierLeNoeud("term.1");
    EXPECT_FALSE(geo().positions().contains("term.1"));
    EXPECT_FALSE(geo().sizes().contains("term.1"));
    EXPECT_TRUE(choreo().epingles().isEmpty());
    EXPECT_FALSE(fenetres().rangs().contains("term.1"));
    choreo().oublierLeNoeud("term.404");
    EXPECT_EQ(app.geo().positions().size(), 0);
}

TEST_F(RequetesNaissances, ABirthLaysOutAtOnceOnTheBirthSpringAndRests)
{
    preparer();
    ouvrir({"term.1"});
    choreo().choreograph("test");
    choreo().demanderRangement("doc-fermer");
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    QStringList etapes;
    choreo().naitreDansLaGrille(
        "term.2", "terminal-ouvrir",
        [&] {
            etapes.append("enregistrer");
            EXPECT_EQ(geo().animationAmbiante(), AnimationLayout::ressort(0.38, 0.92));
            ouvrir({"term.2"});
        },
        [&] { etapes.append("paraitre"); });
    EXPECT_EQ(etapes, (QStringList{"enregistrer", "paraitre"}));
    ASSERT_EQ(passes.size(), 1);
    EXPECT_EQ(passes.first(), (QVariantList{"terminal-ouvrir", false, false}));
    EXPECT_FALSE(choreo().rangementEnAttente()) << "the pending request is cancelled";
    // Written plainly inside the birth: the windows move on its spring.
    EXPECT_EQ(geo().animationPositions(), AnimationLayout::ressort(0.38, 0.92));
    EXPECT_EQ(choreo().reposLayoutJusqua, horloge->maintenant().addMSecs(2400));
    EXPECT_TRUE(choreo().regardEnAttente());
    EXPECT_EQ(geo().animationAmbiante(), AnimationLayout::aucune());
}

TEST_F(RequetesNaissances, UnderReducedMotionABirthIsPlacedPlainlyThenFadesIn)
{
    preparer();
    geo().reduceMotion = true;
    AnimationLayout pendantEnregistrer, pendantParaitre;
    choreo().naitreDansLaGrille(
        "term.1", "terminal-ouvrir",
        [&] {
            pendantEnregistrer = geo().animationAmbiante();
            ouvrir({"term.1"});
        },
        [&] { pendantParaitre = geo().animationAmbiante(); });
    EXPECT_EQ(pendantEnregistrer, AnimationLayout::aucune());
    EXPECT_EQ(pendantParaitre, AnimationLayout::easeOut(0.14));
    EXPECT_EQ(geo().animationPositions(), AnimationLayout::aucune());
}

TEST_F(RequetesNaissances, WithoutTidyOnOpeningTheNewbornTakesAFreeRectangleAndNobodyMoves)
{
    preparer();
    UserDefaults::ouvrir()->setValue(RangementFenetres::cleOuverture, false);
    ouvrir({"term.1"});
    geo().setPosition("term.1", {400, 400});
    geo().setSize("term.1", {700, 450});
    QSignalSpy passes(&choreo(), &Choregraphe::passe);
    choreo().naitreDansLaGrille("term.2", "terminal-ouvrir", [&] { ouvrir({"term.2"}); }, {});
    EXPECT_TRUE(passes.isEmpty());
    EXPECT_EQ(geo().positions().value("term.1"), QPointF(400, 400));
    // The zone starts at (20, 120); right of term.1 with the gap, down to the console bar.
    EXPECT_EQ(cadre("term.2"), QRectF(764, 120, 1428 - 764, 794 - 120));
}

TEST_F(RequetesNaissances, ABurstOfBirthsTurnsTheCameraOnceToTheFocusedOrTheLatest)
{
    preparer();
    QSignalSpy camera(&geo(), &LayoutStore::cameraChanged);
    naitreHorsChamp("term.1", {3000, 400});
    horloge->avancer(100ms);
    naitreHorsChamp("term.2", {-2000, 400});
    horloge->avancer(349ms);
    EXPECT_EQ(camera.count(), 0);
    horloge->avancer(1ms);
    ASSERT_EQ(camera.count(), 1);
    // The latest, left of the view: moved right until its left edge is 14 points in.
    EXPECT_EQ(geo().canvasOffset(), QPointF(14 - (-2350), 0));
    EXPECT_EQ(geo().animationCamera(), AnimationLayout::ressort(0.42, 0.92));
    EXPECT_FALSE(choreo().cameraPanneeParLHumain);

    // The focused one wins when it is among the fresh births.
    geo().setCamera({0, 0}, 1);
    fenetres().setFocusId(QStringLiteral("term.3"));
    naitreHorsChamp("term.3", {3000, 400});
    horloge->avancer(100ms);
    naitreHorsChamp("term.4", {-2000, 400});
    horloge->avancer(350ms);
    EXPECT_EQ(geo().canvasOffset(), QPointF(1428 - 3350, 0));
}

TEST_F(RequetesNaissances, NoGazeDuringACameraGestureOrWithAStage)
{
    preparer();
    QSignalSpy camera(&geo(), &LayoutStore::cameraChanged);
    choreo().gesteCameraJusqua = horloge->maintenant().addMSecs(500);
    naitreHorsChamp("term.1", {3000, 400});
    horloge->avancer(350ms);
    EXPECT_EQ(camera.count(), 0);

    choreo().gesteCameraJusqua.reset();
    fenetres().setStageId(QStringLiteral("term.1"));
    naitreHorsChamp("term.2", {3000, 400});
    horloge->avancer(350ms);
    EXPECT_EQ(camera.count(), 0);
}

TEST_F(RequetesNaissances, TheGazeLeavesAVisibleTargetAloneAndCentresAWideOne)
{
    preparer();
    QSignalSpy camera(&geo(), &LayoutStore::cameraChanged);
    naitreHorsChamp("term.1", {700, 400});
    horloge->avancer(350ms);
    EXPECT_EQ(camera.count(), 0);

    naitreHorsChamp("term.2", {5000, 400});
    geo().setSize("term.2", {3000, 450});
    horloge->avancer(350ms);
    EXPECT_EQ(geo().canvasOffset(), QPointF(721 - 5000, 0)) << "the area's centre is x 721";
    const auto cible = Choregraphe::cibleDuRegard({{"a", horloge->maintenant()}},
                                                  horloge->maintenant().addMSecs(600), std::nullopt, 600);
    EXPECT_EQ(cible, std::nullopt) << "a birth 0.6 s old is no longer fresh";
}

} // namespace
