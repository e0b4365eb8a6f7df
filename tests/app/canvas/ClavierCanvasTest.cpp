#include "app/canvas/CanvasDeTest.h"

#include "canvas/GestesCanvas.h"
#include "canvas/NavigationClavier.h"
#include "canvas/PalierCanvas.h"
#include "canvas/RaccourcisCanvas.h"
#include "mainwindow/MoniteurClavier.h"
#include "mainwindow/MoniteurDefilement.h"
#include "mainwindow/SurfaceStore.h"
#include "mainwindow/ToucheClavier.h"
#include "platform/ClavierMac.h"
#include "platform/UserDefaults.h"
#include "scenes/CadrageCanvas.h"
#include "scenes/NotesCanvas.h"
#include "state/HudStore.h"

#include "support/ImpressionQt.h"

namespace {

// Three notes in the first column, one above the other, and two terminals side by side.
class ClavierCanvas : public wxtest::CanvasDeTest {
protected:
    void SetUp() override
    {
        CanvasDeTest::SetUp();
        UserDefaults::ouvrir()->remove(QStringLiteral("palier.actif"));
    }
    void TearDown() override
    {
        UserDefaults::ouvrir()->remove(QStringLiteral("palier.actif"));
        CanvasDeTest::TearDown();
    }
    AppState &monde(bool avecTerminaux = false)
    {
        AppState &app = preparer();
        const QDateTime t = horloge->maintenant();
        app.setNotes({{"A", "a", t}, {"B", "b", t}, {"C", "c", t}});
        if (avecTerminaux)
            ouvrir({"term.2", "term.1"});
        app.choreograph(QStringLiteral("test"), false, true);
        return app;
    }
    std::optional<QString> regard() { return etat->hud().focusedCardId(); }
    QString toast() { return etat->hud().toast().value_or(QString()); }
    static ToucheClavier touche(int code, bool commande = false, bool majuscule = false)
    {
        ToucheClavier t;
        t.code = code;
        t.commande = commande;
        t.majuscule = majuscule;
        return t;
    }
};

// Notes and terminals are window nodes: the chain reads them left to right, and top to bottom
// where two stand within half a point of each other.
TEST_F(ClavierCanvas, TheChainReadsWindowsLeftToRightThenTopToBottom)
{
    AppState &app = monde(true);
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    ASSERT_EQ(chaine.size(), 5) << chaine.join(u',').toStdString();
    QStringList tries = chaine;
    std::sort(tries.begin(), tries.end());
    EXPECT_EQ(tries, (QStringList{"note.A", "note.B", "note.C", "term.1", "term.2"}));
    for (int i = 0; i + 1 < 5; ++i) {
        const QPointF a = *geo().position(chaine[i]), b = *geo().position(chaine[i + 1]);
        EXPECT_TRUE(a.x() < b.x() - 0.5 || (std::abs(a.x() - b.x()) <= 0.5 && a.y() < b.y()))
            << chaine[i].toStdString() << " before " << chaine[i + 1].toStdString();
    }

    // Two windows 0.4 apart in x go by y; 0.6 apart, by x.
    geo().setPosition("term.1", {5000, 500});
    geo().setPosition("term.2", {5000.4, 100});
    EXPECT_EQ(NavigationClavier::keyboardFocusOrder(app).mid(3), (QStringList{"term.2", "term.1"}));
    geo().setPosition("term.2", {5000.6, 100});
    EXPECT_EQ(NavigationClavier::keyboardFocusOrder(app).mid(3), (QStringList{"term.1", "term.2"}));
}

TEST_F(ClavierCanvas, TheCardKeyMonitorWalksTheChainAndStandsAsideForTyping)
{
    AppState &app = monde();
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    bool texte = false, terminal = false;
    int rendus = 0;
    ContexteClavier ctx{[&] { return terminal; }, [&] { return texte; }, [&] { ++rendus; }};
    struct Pas {
        int code;
        bool majuscule;
        bool texte;
        bool pris;
        std::optional<QString> apres;
    };
    const Pas pas[] = {
        // The first Tab takes the keyboard from a text field; the next ones need none.
        {ClavierMac::toucheTab, false, true, true, chaine[0]},
        {ClavierMac::toucheTab, false, true, false, chaine[0]},
        {ClavierMac::toucheTab, false, false, true, chaine[1]},
        {ClavierMac::toucheBas, false, false, true, chaine[2]},
        {ClavierMac::toucheTab, false, false, true, chaine[2]}, // the end holds, the key is taken
        {ClavierMac::toucheTab, true, false, true, chaine[1]},
        {ClavierMac::toucheHaut, false, false, true, chaine[0]},
        {ClavierMac::toucheHaut, false, false, true, chaine[0]},
        {ClavierMac::toucheEchap, false, true, false, chaine[0]},
        {ClavierMac::toucheEchap, false, false, true, std::nullopt},
        {ClavierMac::toucheEchap, false, false, false, std::nullopt}, // nothing to clear
        {ClavierMac::toucheHaut, false, false, false, std::nullopt},
        {ClavierMac::toucheTab, true, false, true, chaine[0]},
    };
    for (const Pas &p : pas) {
        texte = p.texte;
        EXPECT_EQ(MoniteurCartes::traiter(app, touche(p.code, false, p.majuscule), ctx), p.pris)
            << "key " << p.code << " shift " << p.majuscule;
        EXPECT_EQ(regard(), p.apres) << "key " << p.code;
    }
    EXPECT_EQ(rendus, 2);

    // A focus on a node gone from the chain: forward goes to the first, back to the last.
    app.hud().setFocusedCardId(QStringLiteral("note.parti"));
    EXPECT_EQ(NavigationClavier::neighborFocusCard(app, regard(), 1), chaine.first());
    EXPECT_EQ(NavigationClavier::neighborFocusCard(app, regard(), -1), chaine.last());

    terminal = true;
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheTab), ctx)) << "a terminal keeps Tab";
    terminal = false;
    fenetres().setStageId(QStringLiteral("term.1"));
    app.hud().setFocusedCardId(chaine[0]);
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheEchap), ctx)) << "the stage keeps Escape";
    EXPECT_EQ(regard(), chaine[0]);
    fenetres().setStageId(std::nullopt);

    // Typing in the console with the palette's list unfolded, Tab picks in the list; once the
    // list is folded away the first Tab takes the chain again.
    app.hud().setFocusedCardId(std::nullopt);
    texte = true;
    SurfaceStore::de(app).ouvrirSurface();
    ASSERT_TRUE(SurfaceStore::de(app).montre());
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheTab), ctx)) << "the palette keeps Tab";
    EXPECT_EQ(regard(), std::nullopt);
    SurfaceStore::de(app).fermerSurface();
    EXPECT_TRUE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheTab), ctx));
    EXPECT_EQ(regard(), chaine[0]);
}

// A control inside a node, or elsewhere in the window, keeps Tab for the next control; the
// arrows still walk the chain, and Escape goes to the control, whose node takes it back.
TEST_F(ClavierCanvas, AControlHoldingTheKeyboardKeepsTab)
{
    AppState &app = monde();
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    ContexteClavier ctx;
    ctx.controleTientLeClavier = [] { return true; };
    for (const std::optional<QString> &regardAvant :
         {std::optional<QString>(chaine[0]), std::optional<QString>()})
        for (const bool majuscule : {false, true}) {
            app.hud().setFocusedCardId(regardAvant);
            EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheTab, false, majuscule), ctx))
                << "shift " << majuscule;
            EXPECT_EQ(regard(), regardAvant);
        }
    app.hud().setFocusedCardId(chaine[0]);
    EXPECT_TRUE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheBas), ctx));
    EXPECT_EQ(regard(), chaine[1]);
    EXPECT_FALSE(MoniteurCartes::traiter(app, touche(ClavierMac::toucheEchap), ctx));
    EXPECT_EQ(regard(), chaine[1]);
}

// With the keyboard inside the node under the gaze (on a control or in a field), Tab goes round
// that node's controls, asked of the window with the node and the direction; where the window
// says the keyboard is not inside that node, Tab goes on as before. On the node itself, Tab
// walks the chain and the window is not asked. A web page inside keeps Tab for its own elements.
TEST_F(ClavierCanvas, TabInsideTheNodeUnderTheGazeGoesRoundItsControls)
{
    AppState &app = monde();
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    struct Cas {
        const char *quoi;
        bool regard, controle, texte, dedans, majuscule;
        bool pris, demande;
        std::optional<QString> regardApres;
        bool page = false;
    };
    const Cas cas[] = {
        {"a control inside", true, true, false, true, false, true, true, chaine[0]},
        {"a control inside, shift", true, true, false, true, true, true, true, chaine[0]},
        {"a field inside", true, false, true, true, false, true, true, chaine[0]},
        {"a control elsewhere", true, true, false, false, false, false, true, chaine[0]},
        {"a field elsewhere", true, false, true, false, false, false, true, chaine[0]},
        {"the node itself", true, false, false, true, false, true, false, chaine[1]},
        {"no node under the gaze", false, true, false, true, false, false, false, std::nullopt},
        {"a page inside", true, true, false, true, false, false, false, chaine[0], true},
        {"a page inside, shift", true, true, false, true, true, false, false, chaine[0], true},
    };
    for (const Cas &c : cas) {
        std::optional<std::pair<QString, bool>> demande;
        ContexteClavier ctx;
        ctx.controleTientLeClavier = [&] { return c.controle; };
        ctx.saisieTexte = [&] { return c.texte; };
        ctx.pageTientLeClavier = [&] { return c.page; };
        ctx.tabDansLeNoeud = [&](const QString &noeud, bool arriere) {
            demande = std::pair(noeud, arriere);
            return c.dedans;
        };
        app.hud().setFocusedCardId(c.regard ? std::optional<QString>(chaine[0]) : std::nullopt);
        EXPECT_EQ(MoniteurCartes::traiter(app, touche(ClavierMac::toucheTab, false, c.majuscule), ctx),
                  c.pris)
            << c.quoi;
        EXPECT_EQ(demande.has_value(), c.demande) << c.quoi;
        if (demande && c.demande) {
            EXPECT_EQ(*demande, std::pair(chaine[0], c.majuscule)) << c.quoi;
        }
        EXPECT_EQ(regard(), c.regardApres) << c.quoi;
    }
}

// A web page holding the keyboard keeps the arrows (it scrolls, its lists move) with a node
// under the gaze, as a text field does.
TEST_F(ClavierCanvas, AWebPageHoldingTheKeyboardKeepsTheArrows)
{
    AppState &app = monde();
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    for (const bool page : {true, false}) {
        ContexteClavier ctx;
        ctx.pageTientLeClavier = [page] { return page; };
        app.hud().setFocusedCardId(chaine[1]);
        for (int code : {ClavierMac::toucheBas, ClavierMac::toucheHaut}) {
            EXPECT_EQ(MoniteurCartes::traiter(app, touche(code), ctx), !page) << "page " << page << " key " << code;
            if (page) {
                EXPECT_EQ(regard(), chaine[1]);
            }
        }
    }
}

TEST_F(ClavierCanvas, EmptyCanvasLetsTheKeysThrough)
{
    AppState &app = preparer();
    ContexteClavier ctx;
    for (int code : {ClavierMac::toucheTab, ClavierMac::toucheBas, ClavierMac::toucheEchap})
        EXPECT_FALSE(MoniteurCartes::traiter(app, touche(code), ctx)) << code;
    EXPECT_EQ(regard(), std::nullopt);
}

TEST_F(ClavierCanvas, KeyboardZoomKeepsTheVisibleCentreAndItsBounds)
{
    AppState &app = monde();
    struct Cas {
        bool paliers;
        double depuis;
        double facteur;
        double attendu;
    };
    const double arriere = 1 / RaccourcisCanvas::facteurZoom;
    const Cas cas[] = {
        {true, 1, RaccourcisCanvas::facteurZoom, 1.15}, {true, 2.2, 1.15, 2.2},   {true, 2.0, 1.15, 2.2},
        {true, 0.09, arriere, 0.08},                    {false, 0.45, arriere, 0.4}, {false, 0.1, 1.15, 0.4},
        {false, 0.1, arriere, 0.4},
    };
    for (const Cas &c : cas) {
        UserDefaults::ouvrir()->setValue(QStringLiteral("palier.actif"), c.paliers);
        geo().setCamera({100, 50}, c.depuis);
        app.choregraphe().cameraPanneeParLHumain = false;
        const QPointF a = CadrageCanvas::zoneVisible(app).center();
        const QPointF monde = (a - QPointF(100, 50)) / c.depuis;
        RaccourcisCanvas::zoomerAuClavier(app, c.facteur);
        EXPECT_NEAR(geo().canvasScale(), c.attendu, 1e-9) << c.depuis << " × " << c.facteur;
        if (c.attendu != c.depuis) {
            EXPECT_TRUE(app.choregraphe().cameraPanneeParLHumain);
            const QPointF sous = geo().canvasOffset() + monde * geo().canvasScale();
            EXPECT_NEAR(sous.x(), a.x(), 1e-6);
            EXPECT_NEAR(sous.y(), a.y(), 1e-6);
        } else {
            EXPECT_FALSE(app.choregraphe().cameraPanneeParLHumain) << "a zoom at its bound is no gesture";
        }
    }
    geo().setCamera({0, 0}, 1);
    fenetres().setStageId(QStringLiteral("term.1"));
    RaccourcisCanvas::zoomerAuClavier(app, 1.15);
    EXPECT_EQ(geo().canvasScale(), 1) << "the stage holds the camera";
}

TEST_F(ClavierCanvas, ShortcutRefusalsSayWhy)
{
    AppState &app = monde();
    RaccourcisCanvas::allerAuNoeudDeRang(app, 5);
    EXPECT_EQ(toast(), "Il n'y a pas de nœud n° 5 sur le canvas");
    EXPECT_EQ(regard(), std::nullopt);
    RaccourcisCanvas::allerAuNoeudDeRang(app, 0);
    EXPECT_EQ(toast(), "Il n'y a pas de nœud n° 0 sur le canvas");

    RaccourcisCanvas::fermerNoeudAuRegard(app);
    EXPECT_EQ(toast(), "Aucun nœud au regard — Tab ou Ctrl+1 pour en tenir un");
    RaccourcisCanvas::allerAuNoeudDeRang(app, 3);
    const QString troisieme = NavigationClavier::keyboardFocusOrder(app)[2];
    EXPECT_EQ(regard(), troisieme);
    EXPECT_EQ(fenetres().focusId(), troisieme) << "a window node takes the window focus too";
    RaccourcisCanvas::fermerNoeudAuRegard(app);
    EXPECT_EQ(toast(), "Ce nœud-là ne se ferme pas au clavier");
    EXPECT_EQ(app.notes().size(), 3);

    for (int n = 1; n <= 9; ++n) {
        const int codes[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
        EXPECT_EQ(RaccourcisCanvas::chiffre(codes[n - 1]), n);
    }
    EXPECT_EQ(RaccourcisCanvas::chiffre(29), std::nullopt) << "0 is not a node number";
}

// A click on a card makes it the window the user works with, not the node under the gaze:
// Ctrl+W after it used to find nothing to close and say so, about a card the user had just
// chosen. It acts on the clicked card as the door's close does.
TEST_F(ClavierCanvas, CtrlWActsOnTheCardClickedLast)
{
    AppState &app = monde();
    const QStringList chaine = NavigationClavier::keyboardFocusOrder(app);
    const auto note = std::find_if(chaine.begin(), chaine.end(), [](const QString &id) { return id.startsWith("note."); });
    ASSERT_NE(note, chaine.end());
    GestesCanvas::tapSimple(app, *note);
    ASSERT_EQ(regard(), std::nullopt);
    RaccourcisCanvas::fermerNoeudAuRegard(app);
    EXPECT_EQ(toast(), "Ce nœud-là ne se ferme pas au clavier");
    EXPECT_EQ(app.notes().size(), 3);

    // A node under the gaze whose card or mission cannot be found: nothing is closed and
    // nothing is said (the gaze is not empty).
    const QStringList chaineAvant = NavigationClavier::keyboardFocusOrder(app);
    for (const char *introuvable : {"term.fermé", "chat.inconnu", "headless-inconnu", "mission.inconnue"}) {
        app.showToast(QString());
        app.hud().setFocusedCardId(QString::fromUtf8(introuvable));
        RaccourcisCanvas::fermerNoeudAuRegard(app);
        EXPECT_EQ(toast(), QString()) << introuvable;
        EXPECT_EQ(NavigationClavier::keyboardFocusOrder(app), chaineAvant) << introuvable;
    }
}

TEST_F(ClavierCanvas, TheRootMonitorRunsTheCanvasTableOnExactlyCommand)
{
    AppState &app = monde();
    ContexteClavier ctx;
    ToucheClavier t = touche(20, true);
    EXPECT_TRUE(MoniteurClavier::traiter(app, t, ctx));
    EXPECT_EQ(regard(), NavigationClavier::keyboardFocusOrder(app)[2]) << "⌘3";
    t.repetition = true;
    app.hud().setFocusedCardId(std::nullopt);
    EXPECT_TRUE(MoniteurClavier::traiter(app, t, ctx)) << "a held key is swallowed and acts once";
    EXPECT_EQ(regard(), std::nullopt);

    t = touche(ClavierMac::toucheCrochetFermant, true);
    EXPECT_TRUE(MoniteurClavier::traiter(app, t, ctx));
    EXPECT_EQ(regard(), NavigationClavier::keyboardFocusOrder(app)[0]);
    t = touche(ClavierMac::toucheMoins, true);
    EXPECT_TRUE(MoniteurClavier::traiter(app, t, ctx));
    EXPECT_NEAR(geo().canvasScale(), 1 / 1.15, 1e-9);
    t = touche(ClavierMac::toucheMoins, true, true);
    EXPECT_FALSE(MoniteurClavier::traiter(app, t, ctx)) << "⌘⇧- is not the canvas's";
    t = touche(29, true);
    EXPECT_FALSE(MoniteurClavier::traiter(app, t, ctx)) << "⌘0 is not handled";
}

TEST_F(ClavierCanvas, FramingEveryCardAndBringingAWindowIntoTheSafeFrame)
{
    using CadrageCanvas::Carte;
    using CadrageCanvas::toutVoir;
    const QRectF zone(0, 32, 1440, 784);
    EXPECT_EQ(toutVoir({}, zone, 32, true), std::nullopt);
    struct Cas {
        QList<Carte> cartes;
        bool paliers;
        double echelle;
    };
    const Cas cas[] = {
        // Content is never magnified.
        {{{{500, 500}, {200, 100}}}, true, 1},
        // Twice too wide: half the scale.
        {{{{0, 0}, {2752, 100}}}, true, 0.5},
        // Far too wide: the smallest scale, with and without tiers.
        {{{{0, 0}, {100000, 100}}}, true, 0.08},
        {{{{0, 0}, {100000, 100}}}, false, 0.4},
        {{{{0, 0}, {0, 0}}, {{1376, 0}, {0, 0}}}, true, 1},
    };
    for (const Cas &c : cas) {
        const auto cadre = toutVoir(c.cartes, zone, 32, c.paliers);
        ASSERT_TRUE(cadre.has_value());
        EXPECT_NEAR(cadre->echelle, c.echelle, 1e-9);
        // The content's centre lands on the zone's centre.
        double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
        for (const Carte &k : c.cartes) {
            x0 = std::min(x0, k.centre.x() - k.taille.width() / 2);
            x1 = std::max(x1, k.centre.x() + k.taille.width() / 2);
            y0 = std::min(y0, k.centre.y() - k.taille.height() / 2);
            y1 = std::max(y1, k.centre.y() + k.taille.height() / 2);
        }
        const QPointF centre = cadre->decalage + QPointF((x0 + x1) / 2, (y0 + y1) / 2) * cadre->echelle;
        EXPECT_NEAR(centre.x(), zone.center().x(), 1e-6);
        EXPECT_NEAR(centre.y(), zone.center().y(), 1e-6);
    }

    struct Glisse {
        QRectF ecran;
        QPointF attendu;
    };
    const QRectF cadre(14, 32, 1414, 762);
    const Glisse glisses[] = {
        {{100, 100, 200, 200}, {0, 0}},
        {{0, 0, 200, 200}, {14, 32}},
        {{1400, 700, 200, 200}, {1428 - 1600, 794 - 900}},
        {{0, 0, 2000, 100}, {721 - 1000, 32}}, // wider than the frame: centred
    };
    for (const Glisse &g : glisses)
        EXPECT_EQ(CadrageCanvas::decalageDansLeCadre(g.ecran, cadre), g.attendu) << g.ecran.x();

    AppState &app = preparer();
    CadrageCanvas::toutVoir(app);
    EXPECT_EQ(toast(), "Rien à cadrer — le canvas est vide");
}

TEST_F(ClavierCanvas, APanStartsFromTheCameraAsItIsWhenTheDragBegins)
{
    AppState &app = monde();
    GestesCanvas::Pan pan;
    geo().setCamera({0, 0}, 1);
    pan.changement(app, {10, 20});
    pan.changement(app, {30, 40});
    EXPECT_EQ(geo().canvasOffset(), QPointF(30, 40));
    pan.fin();
    // The keyboard zoom moves the camera between two drags: the next one starts from there.
    RaccourcisCanvas::zoomerAuClavier(app, 1.15);
    const QPointF apresZoom = geo().canvasOffset();
    pan.changement(app, {1, 1});
    EXPECT_EQ(geo().canvasOffset(), apresZoom + QPointF(1, 1));
    pan.fin();

    fenetres().setStageId(QStringLiteral("term.1"));
    pan.changement(app, {500, 500});
    EXPECT_EQ(geo().canvasOffset(), apresZoom + QPointF(1, 1)) << "no pan while a window is on the stage";
}

TEST_F(ClavierCanvas, TheWheelPansAndCommandWheelZoomsAboutThePointer)
{
    using namespace MoniteurDefilement;
    const Camera depart{{100, 50}, 1};
    Geste g;
    g.delta = {12, -8};
    EXPECT_EQ(appliquer(depart, g, 0.08, 2.2), (Camera{{112, 42}, 1}));

    g.commande = true;
    g.delta = {0, 100};
    g.pointeur = {700, 400};
    const Camera zoomee = appliquer(depart, g, 0.08, 2.2);
    EXPECT_NEAR(zoomee.echelle, 1.5, 1e-12);
    // The world point under the pointer is still there.
    const QPointF avant = (g.pointeur - depart.decalage) / depart.echelle;
    const QPointF apres = (g.pointeur - zoomee.decalage) / zoomee.echelle;
    EXPECT_NEAR(avant.x(), apres.x(), 1e-9);
    EXPECT_NEAR(avant.y(), apres.y(), 1e-9);

    g.delta = {0, 1000};
    EXPECT_EQ(appliquer(depart, g, 0.08, 2.2).echelle, 2.2);
    g.delta = {0, -1000};
    EXPECT_EQ(appliquer(depart, g, 0.4, 2.2).echelle, 0.4);
    Geste pince;
    pince.nature = Geste::Nature::pincement;
    pince.grossissement = 0.5;
    EXPECT_EQ(appliquer(Camera{{0, 0}, 2}, pince, 0.08, 2.2).echelle, 2.2);
    // At a bound the camera stays as it is.
    EXPECT_EQ(appliquer(Camera{{5, 5}, 2.2}, pince, 0.08, 2.2), (Camera{{5, 5}, 2.2}));

    AppState &app = monde();
    geo().setCamera({0, 0}, 1);
    fenetres().setStageId(QStringLiteral("term.1"));
    Geste roue;
    roue.delta = {5, 5};
    mettreAJourCamera(app, roue);
    EXPECT_EQ(geo().canvasOffset(), QPointF(0, 0)) << "the stage holds the camera";
}

TEST_F(ClavierCanvas, RemovingANoteTakesItsCardAwayAndSaves)
{
    AppState &app = monde();
    app.hud().setFocusedCardId(QStringLiteral("note.B"));
    NotesCanvas::removeNote(app, QStringLiteral("B"));
    ASSERT_EQ(app.notes().size(), 2);
    EXPECT_FALSE(NavigationClavier::keyboardFocusOrder(app).contains(QStringLiteral("note.B")));
    NotesCanvas::removeNote(app, QStringLiteral("inconnue"));
    EXPECT_EQ(app.notes().size(), 2);
}

} // namespace
