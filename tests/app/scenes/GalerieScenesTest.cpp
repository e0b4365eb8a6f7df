#include "scenes/ModeleGalerieScenes.h"

#include "app/state/EtatDeTest.h"
#include "canvas/Choregraphe.h"
#include "canvas/RaccourcisCanvas.h"
#include "mainwindow/GuideStore.h"
#include "mainwindow/SurfaceStore.h"
#include "scenes/LayoutStore.h"
#include "scenes/NavigationScenes.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"
#include "state/CascadeEchap.h"
#include "state/HudStore.h"
#include "terminals/SessionTerminal.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetreAgent.h"
#include "windows/FenetresStore.h"
#include "windows/ModeleSelecteurScene.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

SceneWorkspace scene(const QString &id, const QString &nom, std::optional<QString> dossier = std::nullopt,
                     std::optional<QString> hote = std::nullopt)
{
    SceneWorkspace s;
    s.id = id;
    s.nom = nom;
    s.dossier = std::move(dossier);
    s.hote = std::move(hote);
    return s;
}

SessionTerminal terminal(const QString &id, double rang)
{
    SessionTerminal t;
    t.sessionId = id;
    t.rang = rang;
    return t;
}

FenetreAgent fenetre(AgentKind kind, double rang)
{
    FenetreAgent f;
    f.kind = kind;
    f.rang = rang;
    return f;
}

TEST(GalerieScenes, TheCurrentMiniatureIsTheLiveCanvasOtherScenesTheirSavedRecord)
{
    // Shown terminals by rank (ties keep the store's order), then every agent window, hidden or not.
    const QList<SessionTerminal> sessions{terminal("term.3", 2), terminal("term.1", 1), terminal("term.2", 2),
                                          terminal("term.4", 0)};
    const QList<FenetreAgent> fenetres{fenetre(AgentKind::Scribe, 9), fenetre(AgentKind::Chef, 3)};
    const QStringList vivants = GalerieScenes::idsCourants(sessions, {"term.4", "fen.chef"}, fenetres);
    EXPECT_EQ(vivants, (QStringList{"term.1", "term.3", "term.2", "chef", "scribe"}));

    SceneWorkspace ici = scene("principale", "Principale");
    ici.terminaux = {"term.old"};
    ici.plan = PlanFenetres::Colonnes;
    SceneWorkspace ailleurs = scene("B", "api");
    ailleurs.terminaux = {"term.7", "term.8"};
    ailleurs.agents = {"codeur"};
    ailleurs.plan = PlanFenetres::Scene;
    ailleurs.planAuto = true; // the stored plan is drawn all the same

    const auto c = GalerieScenes::carte(ici, "principale", "/home/me", 0, vivants, PlanFenetres::Grille);
    EXPECT_TRUE(c.courante);
    EXPECT_EQ(c.ids, vivants);
    EXPECT_EQ(c.plan, PlanFenetres::Grille);
    const auto d = GalerieScenes::carte(ailleurs, "principale", "/home/me", 0, vivants, PlanFenetres::Grille);
    EXPECT_FALSE(d.courante);
    EXPECT_EQ(d.ids, (QStringList{"term.7", "term.8", "codeur"}));
    EXPECT_EQ(d.plan, PlanFenetres::Scene);
}

TEST(GalerieScenes, CardTextsSayWhereASceneLivesAndWhenItWasEntered)
{
    wxtest::EnFrancais fr;
    struct Cas {
        SceneWorkspace scene;
        QString titre, sousTitre, age, etiquette;
        bool distant;
    };
    SceneWorkspace vue = scene("C", "app", "/home/me/code/app/");
    vue.vueLe = 100000 - 7200;
    const Cas cas[] = {
        {scene("A", "api", "~/code/api/", "prod"), "prod · api", "~/code/api/", "", "Aller à la scène prod · api", true},
        {vue, "app", "~/code/app", "il y a 2 h", "Aller à la scène app", false},
        {scene("D", "notes"), "notes", "sans dossier", "", "Aller à la scène notes", false},
        {scene("E", "vide", ""), "vide", "sans dossier", "", "Aller à la scène vide", false},
        {scene("F", "ici", "/srv/ici"), "ici", "/srv/ici", "", "ici — scène courante", false},
    };
    for (const Cas &c : cas) {
        const auto carte = GalerieScenes::carte(c.scene, "F", "/home/me", 100000, {}, PlanFenetres::Grille);
        EXPECT_EQ(carte.titre, c.titre);
        EXPECT_EQ(carte.sousTitre, c.sousTitre) << c.titre.toStdString();
        EXPECT_EQ(carte.age, c.age) << c.titre.toStdString();
        EXPECT_EQ(carte.etiquette, c.etiquette);
        EXPECT_EQ(carte.distant, c.distant);
    }
    EXPECT_EQ(GalerieScenes::compte(1), "une scène · un dossier, un espace de travail");
    EXPECT_EQ(GalerieScenes::compte(0), "0 scènes · cliquez pour y entrer");
    EXPECT_EQ(GalerieScenes::compte(3), "3 scènes · cliquez pour y entrer");
}

TEST(SelecteurScene, FaceAndEntriesFollowTheScenesAndTheirKind)
{
    wxtest::EnFrancais fr;
    const QList<SceneWorkspace> scenes{scene("principale", "Principale"), scene("A", "api", "~/api"),
                                       scene("B", "Prod", "~/x", " prod "), scene("C", "web", "/w", "banc")};
    using E = SelecteurScene::Entree;
    EXPECT_EQ(SelecteurScene::entrees(scenes, "C"),
              (QList<E>{{"principale", "Principale", "rectangle.3.group"}, {"A", "api", "folder"},
                        {"B", " prod ", "network"}, {"C", "banc · web", "checkmark"}}));
    EXPECT_EQ(SelecteurScene::entrees(scenes, "gone")[3].symbole, "network") << "no checkmark when the id names none";

    const auto distante = SelecteurScene::face(scenes[3]);
    EXPECT_TRUE(distante.distant);
    EXPECT_EQ(distante.etiquette, "Scène courante — web, sur banc");
    EXPECT_EQ(distante.aide, "Scène distante sur banc · /w — tout terminal ouvert ici y naît");
    SceneWorkspace sansDossier = scene("D", "d", std::nullopt, "banc");
    EXPECT_EQ(SelecteurScene::face(sansDossier).aide, "Scène distante sur banc — tout terminal ouvert ici y naît");
    const auto locale = SelecteurScene::face(scenes[1]);
    EXPECT_FALSE(locale.distant);
    EXPECT_EQ(locale.etiquette, "Scène courante");

    EXPECT_EQ(SelecteurScene::fermer(scenes.mid(0, 1), scenes[0]), std::nullopt);
    EXPECT_EQ(SelecteurScene::fermer(scenes, scenes[1]), "Fermer « api »");
}

TEST(RaccourcisCanvas, NextSceneWrapsBothWays)
{
    const QStringList trois{"a", "b", "c"};
    struct Cas {
        QStringList ids;
        std::optional<QString> active;
        int pas;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {{}, std::nullopt, 1, std::nullopt},
        {{"a"}, "a", 1, std::nullopt},
        {trois, "a", 1, "b"},
        {trois, "c", 1, "a"},
        {trois, "a", -1, "c"},
        {trois, "b", 7, "c"},
        {trois, "b", -7, "a"},
        {trois, "gone", 1, "a"},
        {trois, std::nullopt, -1, "a"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RaccourcisCanvas::sceneSuivante(c.ids, c.active, c.pas), c.attendu)
            << c.ids.join(',').toStdString() << " from " << c.active.value_or("-").toStdString();
}

// The views and the shortcuts on a real state, the scene operations recorded.
class NavigationDeTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        app.geo().setScenes({scene("principale", "Principale"), scene("A", "api", "~/api"), scene("B", "web")});
        app.geo().setSceneActive("A");
        CrochetsNavigation &c = NavigationScenes::de(app).crochets;
        c.basculerScene = [this](const QString &id) { appels << "basculer " + id; };
        c.capturerSceneCourante = [this] { appels << "capturer"; };
        c.nouvelleSceneDossierParPanneau = [this] { appels << "panneau"; };
        c.nouvelleSceneDistante = [this](const QString &h, const std::optional<QString> &d) {
            appels << "distante " + h + (d ? " " + *d : QString());
        };
        c.fermerScene = [this](const QString &id) { appels << "fermer " + id; };
    }
    bool galerie() const { return etat->geo().galerieVisible(); }
    void poster(QLatin1StringView nom)
    {
        BusWx::instance().poster(nom);
        QCoreApplication::processEvents();
    }
    QStringList prendre() { return std::exchange(appels, {}); }
    QStringList appels;
};

TEST_F(NavigationDeTest, TheMenuToggleCapturesOnlyBeforeShowingAndEscapeHidesWithoutCapture)
{
    poster(NomsWx::wxGalerieScenes);
    EXPECT_TRUE(galerie());
    EXPECT_FALSE(prendre().isEmpty()) << "the scene is captured before the gallery shows";
    poster(NomsWx::wxGalerieScenes);
    EXPECT_FALSE(galerie());
    EXPECT_EQ(prendre(), QStringList()) << "hiding captures nothing";

    NavigationScenes::de(*etat).montrerGalerie();
    EXPECT_TRUE(galerie());
    NavigationScenes::de(*etat).montrerGalerie();
    EXPECT_TRUE(galerie()) << "showing twice keeps it shown";
    EXPECT_TRUE(prendre().contains("capturer")) << "and captures each time";
    EXPECT_EQ(etat->cascadeEchap().derouler(), CascadeEchap::Etape::galerieScenes);
    EXPECT_FALSE(galerie());
    EXPECT_EQ(prendre(), QStringList());
    EXPECT_NE(etat->cascadeEchap().derouler(), CascadeEchap::Etape::galerieScenes) << "a hidden gallery is no step";
}

TEST_F(NavigationDeTest, ACardClickHidesTheGalleryAndEntersOnlyAnotherScene)
{
    ModeleGalerieScenes modele;
    modele.setApp(etat.get());
    NavigationScenes::de(*etat).montrerGalerie();
    prendre();
    const auto cartes = modele.cartesDetail();
    ASSERT_EQ(cartes.size(), 3);
    EXPECT_TRUE(cartes[1].courante);

    modele.entrer("A");
    EXPECT_FALSE(galerie());
    EXPECT_EQ(prendre(), QStringList()) << "the current scene's card only hides";
    NavigationScenes::de(*etat).montrerGalerie();
    prendre();
    modele.entrer("B");
    EXPECT_FALSE(galerie());
    EXPECT_EQ(prendre(), QStringList{"basculer B"});
    NavigationScenes::de(*etat).montrerGalerie();
    prendre();
    modele.nouvelleScene();
    EXPECT_FALSE(galerie());
    EXPECT_EQ(prendre(), QStringList{"panneau"});

    // B's enter before A's leave: A's leave keeps B's highlight.
    modele.survoler("A", true);
    modele.survoler("B", true);
    modele.survoler("A", false);
    EXPECT_EQ(modele.survolee(), "B");
    modele.survoler("B", false);
    EXPECT_EQ(modele.survolee(), "");
}

TEST_F(NavigationDeTest, NextSceneCyclesThroughTheSwitchOrSaysThereIsNowhereToGo)
{
    poster(NomsWx::wxSceneSuivante);
    EXPECT_EQ(prendre(), QStringList{"basculer B"});
    etat->geo().setSceneActive("B");
    RaccourcisCanvas::sceneSuivanteAuClavier(*etat, 1);
    EXPECT_EQ(prendre(), QStringList{"basculer principale"});

    etat->geo().setScenes({scene("principale", "Principale")});
    RaccourcisCanvas::sceneSuivanteAuClavier(*etat, 1);
    EXPECT_EQ(prendre(), QStringList());
    EXPECT_EQ(etat->hud().toast(), "Une seule scène — rien où circuler");
}

TEST_F(NavigationDeTest, SelectorPaletteGuideAndAviaryReachTheSceneOperations)
{
    ModeleSelecteurScene selecteur;
    selecteur.setApp(etat.get());
    EXPECT_EQ(selecteur.libelle(), "api");
    EXPECT_EQ(selecteur.libelleFermer(), "Fermer « api »");
    selecteur.aller("B");
    selecteur.nouvelleScene();
    selecteur.nouvelleSurHote("banc");
    selecteur.fermerActive();
    EXPECT_EQ(prendre(), (QStringList{"basculer B", "panneau", "distante banc", "fermer A"}));
    selecteur.toutesLesScenes();
    EXPECT_TRUE(galerie());
    EXPECT_TRUE(prendre().startsWith("capturer")) << "captured before the gallery shows";
    etat->geo().setGalerieVisible(false);

    SurfaceStore &palette = SurfaceStore::de(*etat);
    QStringList phrases;
    for (const auto &f : palette.catalogueSurface())
        for (const Appeau &a : f.items)
            phrases << a.phrase;
    EXPECT_TRUE(phrases.contains("Toutes les scènes"));
    EXPECT_TRUE(phrases.contains("Nouvelle scène…"));
    EXPECT_TRUE(phrases.contains("Aller à la scène web"));
    EXPECT_FALSE(phrases.contains("Aller à la scène api")) << "no row for the scene we are in";
    const auto lancer = [&](const QString &phrase) {
        for (const auto &f : palette.catalogueSurface())
            for (const Appeau &a : f.items)
                if (a.phrase == phrase)
                    return palette.launchAppeau(a);
        ADD_FAILURE() << phrase.toStdString();
    };
    lancer("Aller à la scène web");
    lancer("Nouvelle scène…");
    EXPECT_EQ(prendre(), (QStringList{"basculer B", "panneau"}));
    lancer("Toutes les scènes");
    EXPECT_TRUE(galerie());
    etat->geo().setGalerieVisible(false);
    prendre();

    EXPECT_TRUE(GuideStore::actionDisponible(ActionsGuide::MontrerScenes{}));
    GuideStore::de(*etat).executerActionGuide(ActionsGuide::MontrerScenes{});
    EXPECT_TRUE(galerie());
    etat->geo().setGalerieVisible(false);
    prendre();

    ASSERT_TRUE(etat->choregraphe().sources.basculerScene);
    etat->choregraphe().sources.basculerScene("B");
    EXPECT_EQ(prendre(), QStringList{"basculer B"});
}

} // namespace
