#include "app/canvas/CanvasDeTest.h"

#include "canvas/ControleurCanvas.h"
#include "canvas/GestesCanvas.h"
#include "canvas/NavigationClavier.h"
#include "canvas/RaccourcisCanvas.h"
#include "drawing/StoreDessin.h"
#include "kit/guide/FicheGuide.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "state/HudStore.h"
#include "windows/FenetreLayout.h"
#include "windows/ModeleMiniCarte.h"

#include <gtest/gtest.h>

namespace {

// The cockpit's own drawing store, emptied around each case: the canvas reaches it directly.
class DessinsSurLeCanvas : public wxtest::CanvasDeTest {
protected:
    StoreDessin &d = StoreDessin::partage();
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        vider();
    }
    void TearDown() override
    {
        vider();
        CanvasDeTest::TearDown();
    }
    void vider()
    {
        QSet<QString> tous;
        for (const FormeDessin &f : d.formes())
            tous.insert(f.id);
        d.setSelectionIds(tous);
        d.supprimerSelection();
        d.setEditionId(std::nullopt);
        d.setOutil(OutilDessin::selection);
        d.setAimantGrille(false);
        d.setBarreVisible(false);
    }
    QString rectangle(PointDessin a, PointDessin b)
    {
        d.setOutil(OutilDessin::rectangle);
        d.commencer(a);
        d.poursuivre(b);
        d.terminer();
        return d.formes().last().id;
    }
    static ToucheClavier touche(int code, bool majuscule = false)
    {
        ToucheClavier t;
        t.code = code;
        t.majuscule = majuscule;
        return t;
    }
    QString toast() { return etat->hud().toast().value_or(QString()); }
};

TEST_F(DessinsSurLeCanvas, TheRubberBandSelectsInWorldCoordinates)
{
    struct Cas {
        QPointF debut, courant, decalage;
        double echelle;
        QRectF monde;
    };
    const Cas cas[] = {
        {{300, 240}, {500, 340}, {100, 40}, 0.5, {400, 400, 400, 200}},
        {{500, 340}, {300, 240}, {100, 40}, 0.5, {400, 400, 400, 200}}, // dragged up and to the left
        {{10, 10}, {10, 30}, {0, 0}, 2, {5, 5, 0, 10}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(GestesCanvas::versMonde(GestesCanvas::rectElastique(c.debut, c.courant), c.decalage, c.echelle), c.monde);

    AppState &app = preparer();
    ControleurCanvas controleur;
    controleur.setApp(&app);
    const QString id = rectangle({100, 100}, {200, 160});
    d.setSelectionIds({});
    geo().setCamera(QPointF(0, 0), 1, AnimationLayout::aucune());
    const QPointF avant = geo().canvasOffset();

    // The bar hidden: the drag pans.
    controleur.glisserFond({0, 0}, {50, 50});
    controleur.finGlisserFond();
    EXPECT_NE(geo().canvasOffset(), avant);
    EXPECT_TRUE(d.selectionIds().isEmpty());

    geo().setCamera(QPointF(0, 0), 1, AnimationLayout::aucune());
    d.setBarreVisible(true);
    app.setAccueilVisible(true);
    controleur.glisserFond({0, 0}, {50, 50});
    controleur.finGlisserFond();
    EXPECT_TRUE(d.selectionIds().isEmpty()) << "behind the welcome the drag pans";

    geo().setCamera(QPointF(0, 0), 1, AnimationLayout::aucune());
    app.setAccueilVisible(false);
    controleur.glisserFond({150, 150}, {400, 400});
    EXPECT_EQ(d.selectionIds(), QSet<QString>{id});
    EXPECT_EQ(controleur.rectSelection(), QRectF(150, 150, 250, 250));
    controleur.glisserFond({150, 150}, {160, 100});
    EXPECT_EQ(d.selectionIds(), QSet<QString>{id}) << "the band follows the drag";
    controleur.finGlisserFond();
    EXPECT_TRUE(controleur.rectSelection().isEmpty());
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0)) << "a selecting drag does not pan";
}

TEST_F(DessinsSurLeCanvas, KeysDeleteNudgeDuplicateAndArmTheMagnet)
{
    AppState &app = preparer();
    const QString id = rectangle({100, 100}, {200, 160});
    ContexteClavier ctx;
    struct Cas {
        int code;
        bool majuscule;
        PointDessin attendu;
    };
    const Cas fleches[] = {
        {ClavierMac::toucheGauche, false, {99, 100}},
        {ClavierMac::toucheBas, true, {99, 110}},
        {ClavierMac::toucheHaut, false, {99, 109}},
        {ClavierMac::toucheDroite, true, {109, 109}},
    };
    for (const Cas &c : fleches) {
        EXPECT_TRUE(MoniteurCartes::traiter(app, touche(c.code, c.majuscule), ctx));
        EXPECT_EQ(d.formes().first().points.first(), c.attendu);
    }
    RaccourcisCanvas::dupliquerAuClavier(app);
    ASSERT_EQ(d.formes().size(), 2);
    EXPECT_EQ(d.formes().last().points.first(), (PointDessin{133, 133}));

    bool texte = true;
    ContexteClavier saisie{[] { return false; }, [&] { return texte; }, [] {}};
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheEffacer), saisie)) << "a text field keeps Delete";
    ContexteClavier page;
    page.pageTientLeClavier = [] { return true; };
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheEffacer), page)) << "a web page keeps Delete";
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheGauche), page)) << "a web page keeps the arrows";
    EXPECT_TRUE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheSuppr), ctx));
    EXPECT_EQ(d.formes().size(), 1);
    EXPECT_EQ(d.formes().first().id, id);
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheGauche), ctx)) << "nothing selected any more";

    RaccourcisCanvas::basculerAimantAuClavier(app);
    EXPECT_TRUE(d.aimantGrille());
    EXPECT_EQ(toast(), QStringLiteral("Aimant de grille armé"));
    RaccourcisCanvas::basculerAimantAuClavier(app);
    EXPECT_FALSE(d.aimantGrille());
    EXPECT_EQ(toast(), QStringLiteral("Aimant de grille désarmé"));
}

TEST_F(DessinsSurLeCanvas, ATapOnTheEmptyCanvasEndsTheTextAndTheSelection)
{
    AppState &app = preparer();
    ControleurCanvas controleur;
    controleur.setApp(&app);
    rectangle({0, 0}, {50, 50});
    d.poserTexte({300, 300});
    ASSERT_EQ(d.formes().size(), 2);
    controleur.tapVide();
    EXPECT_EQ(d.formes().size(), 1) << "the blank text goes";
    EXPECT_FALSE(d.editionIdCourant());
    EXPECT_TRUE(d.selectionIds().isEmpty());
}

TEST_F(DessinsSurLeCanvas, DrawingsAreObstaclesForTheLayoutAndShowOnTheMinimap)
{
    AppState &app = preparer();
    rectangle({300, 300}, {400, 360});
    const QList<QRectF> obstacles = choreo().rectsDessins();
    ASSERT_EQ(obstacles.size(), 1);
    const double m = FenetreLayout::margeDessins;
    EXPECT_EQ(obstacles.first(), QRectF(292 - m, 292 - m, 116 + 2 * m, 76 + 2 * m));

    ModeleMiniCarte carte;
    carte.setApp(&app);
    EXPECT_EQ(carte.projection().dessins.size(), 1);
    rectangle({600, 300}, {700, 360});
    EXPECT_EQ(carte.projection().dessins.size(), 2) << "the minimap follows a new shape";

    EXPECT_TRUE(GuideStore::de(app).conditionsGuide().contains(ConditionFiche::dessinEnCours));
    EXPECT_FALSE(GuideStore::de(app).conditionsGuide().contains(ConditionFiche::plateauVide));
}

TEST_F(DessinsSurLeCanvas, TheMagnetPutsDraggedCardsOnTheGrid)
{
    AppState &app = preparer();
    app.setNotes({{"A", "a", horloge->maintenant()}});
    app.choreograph(QStringLiteral("test"), false, true);
    const QString id = QStringLiteral("note.A");
    const QPointF depart = GestesCanvas::positionAffichee(app, id);
    d.setAimantGrille(true);
    GestesCanvas::Deplacement dep;
    dep.changement(app, id, QPointF(40.4, 12.9));
    ASSERT_TRUE(dep.position());
    const QPointF p = *dep.position();
    const double s = geo().canvasScale();
    EXPECT_EQ(std::fmod(p.x(), 26.0), 0);
    EXPECT_EQ(std::fmod(p.y(), 26.0), 0);
    EXPECT_LE(std::abs(p.x() - (depart.x() + 40.4 / s)), 13);
    EXPECT_LE(std::abs(p.y() - (depart.y() + 12.9 / s)), 13);
}

TEST_F(DessinsSurLeCanvas, ThePaletteArmsTheMagnet)
{
    AppState &app = preparer();
    SurfaceStore &surface = SurfaceStore::de(app);
    const auto ligne = [&]() -> std::optional<Appeau> {
        for (const AppeauFamille &f : surface.catalogueSurface())
            for (const Appeau &a : f.items)
                if (const auto *s = std::get_if<ActionsAppeau::Simple>(&a.action); s && *s == ActionsAppeau::Simple::basculerAimant)
                    return a;
        return std::nullopt;
    };
    auto a = ligne();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->phrase.contains(QStringLiteral("armer")));
    surface.launchAppeau(*a);
    EXPECT_TRUE(d.aimantGrille());
    a = ligne();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->phrase.contains(QStringLiteral("désarmer"))) << "the catalogue follows the magnet";
}

} // namespace
