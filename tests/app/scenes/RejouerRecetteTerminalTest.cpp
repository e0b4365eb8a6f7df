// A recipe replayed on a cockpit with real terminals: its claude opens (the fake agent, in the
// test's tmux server) in the recipe's folder, pinned where the recipe put it, in a scene of its
// own that leaves the scene before it whole.
#include "../terminals/PosteReel.h"

#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/RecettesStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

namespace {

using Nature = FenetreRecette::Nature;

class RejouerRecetteTerminal : public wxtest::PosteReel {};

TEST_F(RejouerRecetteTerminal, TheTerminalOpensInTheRecipesFolderAndKeepsItsPin)
{
    AppState &app = demarrer();
    const QString dossier = maison.path() + "/projets/alpha";
    ASSERT_TRUE(QDir().mkpath(dossier));
    RecettesStore &store = OperationsRecettes::installer(app, maison.path());
    OperationsFenetres::ouvrirFenetre(app, AgentKind::Codeur, "test");
    ASSERT_TRUE(store.poser({.id = "R1",
                             .nom = "Atelier",
                             .fenetres = {{.cli = "claude", .dossier = "~/projets/alpha/", .epingle = true,
                                           .position = QPointF(1500, 640), .taille = QSizeF(700, 450)},
                                          {.cli = "claude", .dossier = "~/projets/parti"}}}));

    ASSERT_TRUE(OperationsRecettes::ouvrirRecette(app, "atelier"));
    ASSERT_EQ(store.recettes().size(), 1);
    ASSERT_EQ(app.terminaux().sessions().size(), 2);
    const SessionTerminal epingle = app.terminaux().sessions()[0];
    const SceneWorkspace cree = app.geo().sceneCourante();
    EXPECT_EQ(cree.nom, "Atelier");
    EXPECT_EQ(cree.terminaux, (QStringList{epingle.sessionId, app.terminaux().sessions()[1].sessionId}));
    EXPECT_TRUE(app.fenetres().fenetres().isEmpty()) << "the recipe has no crew window";
    const SceneWorkspace avant = app.geo().scenes().first();
    EXPECT_EQ(avant.id, "principale");
    EXPECT_EQ(avant.agents, QStringList{"codeur"}) << "the scene left behind keeps its window";
    EXPECT_TRUE(avant.terminaux.isEmpty());
    EXPECT_EQ(epingle.cwd, dossier);
    EXPECT_EQ(app.terminaux().sessions()[1].cwd, maison.path()) << "a folder gone opens at home";
    EXPECT_TRUE(app.choregraphe().epingles().contains(epingle.sessionId));
    EXPECT_EQ(app.geo().position(epingle.sessionId), QPointF(1500, 640));
    EXPECT_EQ(app.geo().size(epingle.sessionId), QSizeF(700, 450));
    EXPECT_FALSE(app.choregraphe().epingles().contains(app.terminaux().sessions()[1].sessionId));
    EXPECT_EQ(parole->dites.last(), "Scène Atelier créée. 1 dossier de la recette n'existe plus : la fenêtre "
                                    "s'ouvre dans votre dossier personnel.");
    EXPECT_TRUE(jusqua([&] { return ecran(epingle.sessionId).contains("Faux agent pret"); }))
        << "the fake claude started";
    EXPECT_EQ(app.geo().position(epingle.sessionId), QPointF(1500, 640)) << "its birth moved no pinned window";
}

} // namespace
