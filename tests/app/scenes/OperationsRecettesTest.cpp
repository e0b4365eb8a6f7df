#include "app/state/EtatDeTest.h"

#include "canvas/Choregraphe.h"
#include "missions/ApprobationsEtat.h"
#include "missions/FileApprobations.h"
#include "scenes/FicheRecette.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsRecettes.h"
#include "scenes/Recettes.h"
#include "scenes/RecettesStore.h"
#include "state/HudStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

#include "support/Attente.h"
#include "support/EnFrancais.h"
#include "support/TerminauxDeTest.h"
#include "terminals/TerminauxStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Nature = FenetreRecette::Nature;

// The recipe verbs on a headless cockpit whose home is a throw-away folder. The scenes'
// operations are the test's: the capture writes the open agent windows into the active scene,
// a new scene is recorded, a document "opens" as "doc.<n>".
class OperationsRecettesTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(maison.isValid());
        AppState &app = construire();
        store = &OperationsRecettes::installer(app, maison.path());
        store->crochets.capturerSceneCourante = [&app] {
            QList<SceneWorkspace> scenes = app.geo().scenes();
            for (SceneWorkspace &s : scenes) {
                if (s.id != app.geo().sceneActive())
                    continue;
                s.agents.clear();
                for (const FenetreAgent &f : app.fenetres().fenetres())
                    s.agents.append(toRaw(f.kind));
                s.terminaux.clear();
                for (const SessionTerminal &t : app.terminaux().sessions())
                    s.terminaux.append(t.sessionId);
            }
            app.geo().setScenes(scenes);
        };
        store->crochets.nouvelleScene = [this](const QString &nom, const std::optional<QString> &dossier) {
            scenesCreees.append({nom, dossier});
        };
        store->crochets.ouvrirDocument = [this](const QString &chemin, const QString &) {
            documentsOuverts.append(chemin);
            return std::optional(QStringLiteral("doc.%1").arg(documentsOuverts.size()));
        };
    }

    QString fichier() const { return maison.path() + "/.config/harlune/recettes.json"; }
    QList<RecetteScene> surLeDisque() const
    {
        QFile f(fichier());
        return f.open(QIODevice::ReadOnly) ? Recettes::lireJSON(f.readAll()) : QList<RecetteScene>();
    }
    QString toast() const { return etat->hud().toast().value_or(QString()); }
    QStringList historique() const
    {
        QStringList lignes;
        for (const HistoryEntry &h : etat->history())
            lignes.prepend(h.glyph + " " + h.text);
        return lignes;
    }
    void ouvrirAgent(AgentKind kind) { OperationsFenetres::ouvrirFenetre(*etat, kind, "test"); }

    QTemporaryDir maison;
    RecettesStore *store = nullptr;
    QList<std::pair<QString, std::optional<QString>>> scenesCreees;
    QStringList documentsOuverts;
};

TEST_F(OperationsRecettesTest, SavingByVoiceCapturesTheSceneAndReplacesANamesakeInPlace)
{
    AppState &app = *etat;
    ouvrirAgent(AgentKind::Codeur);
    ouvrirAgent(AgentKind::Scribe);
    QSet<QString> epingles = app.choregraphe().epingles();
    epingles.insert("fen.codeur");
    app.choregraphe().setEpingles(epingles);
    app.geo().setPosition("fen.codeur", QPointF(420, 260));

    const auto sauvee = OperationsRecettes::sauverRecette(app, " « Sources » ");
    ASSERT_TRUE(sauvee);
    EXPECT_EQ(sauvee->nom, "Sources");
    EXPECT_EQ(parole->dites.last(), "Recette Sources enregistrée, 2 fenêtres.");
    EXPECT_EQ(toast(), "Recette enregistrée — Sources");
    EXPECT_TRUE(historique().contains("✓ Recette enregistrée : Sources"));
    const QList<RecetteScene> disque = surLeDisque();
    ASSERT_EQ(disque.size(), 1);
    ASSERT_EQ(disque[0].fenetres.size(), 2);
    EXPECT_EQ(disque[0].fenetres[0].agent, "codeur");
    EXPECT_TRUE(disque[0].fenetres[0].epingle);
    EXPECT_EQ(disque[0].fenetres[0].position, QPointF(420, 260));
    EXPECT_FALSE(disque[0].fenetres[1].epingle);

    // Same name but for case and accents: the same recipe, renamed, with the scene as it is now.
    OperationsFenetres::fermerFenetre(app, AgentKind::Scribe);
    ASSERT_TRUE(OperationsRecettes::sauverRecette(app, "SOURCES"));
    const QList<RecetteScene> apres = surLeDisque();
    ASSERT_EQ(apres.size(), 1);
    EXPECT_EQ(apres[0].id, disque[0].id);
    EXPECT_EQ(apres[0].nom, "SOURCES");
    EXPECT_EQ(parole->dites.last(), "Recette SOURCES enregistrée, 1 fenêtres.");
}

TEST_F(OperationsRecettesTest, SavingRefusesABlankNameAndReportsARefusedDisk)
{
    AppState &app = *etat;
    EXPECT_FALSE(OperationsRecettes::sauverRecette(app, " «  » "));
    EXPECT_EQ(parole->dites.last(), "Donnez un nom à la recette : « sauvegarde cette scène comme recette Sources ».");
    EXPECT_FALSE(QFile::exists(fichier()));

    EXPECT_TRUE(OperationsRecettes::sauverRecette(app, "Vide"));
    EXPECT_EQ(parole->dites.last(), "Recette Vide enregistrée. Elle est vide : cette scène n'a aucune fenêtre.");

    // The recipes' folder turned into a file: the disk refuses.
    QDir(maison.path() + "/.config/harlune").removeRecursively();
    QFile bouchon(maison.path() + "/.config/harlune");
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    EXPECT_FALSE(OperationsRecettes::sauverRecette(app, "Docs"));
    EXPECT_EQ(toast(), "Recette non enregistrée — le disque a refusé.");
    EXPECT_EQ(parole->dites.last(), "Je n'ai pas pu écrire la recette sur le disque.");
    EXPECT_FALSE(OperationsRecettes::sauverRecetteEditee(app, "Docs", {{.nature = Nature::agent, .agent = "chef"}}));
    EXPECT_EQ(toast(), "Recette non enregistrée — le disque a refusé.");
    EXPECT_FALSE(OperationsRecettes::sauverRecetteEditee(app, "  ", {}));
    EXPECT_EQ(toast(), "Donnez un nom à la recette.");
}

TEST_F(OperationsRecettesTest, AnUnreadableFileIsKeptAsideWithAToast)
{
    QDir().mkpath(maison.path() + "/.config/harlune");
    QFile f(fichier());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{ pas du json");
    f.close();
    AppState &app = *etat;
    OperationsRecettes::listerRecettes(app);
    EXPECT_EQ(parole->dites.last(), "Aucune recette enregistrée. Dites « sauvegarde cette scène comme recette … ».");

    QStringList annonces;
    QObject::connect(&app.hud(), &HudStore::annonce, &app, [&](const QString &t) { annonces.append(t); });
    ASSERT_TRUE(OperationsRecettes::sauverRecette(app, "Docs"));
    const QStringList copies = QDir(maison.path() + "/.config/harlune").entryList({"recettes.json.bak-*"});
    ASSERT_EQ(copies.size(), 1);
    ASSERT_EQ(annonces.size(), 2);
    EXPECT_EQ(annonces[0], "recettes.json était illisible : gardé à part sous " + copies.first() + ".");
    EXPECT_EQ(annonces[1], "Recette enregistrée — Docs");
    QFile copie(maison.path() + "/.config/harlune/" + copies.first());
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), "{ pas du json");
    EXPECT_EQ(surLeDisque().size(), 1);
}

TEST_F(OperationsRecettesTest, ListingSaysTheNamesInHistoryToastAndSpeech)
{
    AppState &app = *etat;
    ASSERT_TRUE(OperationsRecettes::sauverRecette(app, "Sources"));
    ASSERT_TRUE(OperationsRecettes::sauverRecette(app, "Docs"));
    OperationsRecettes::listerRecettes(app);
    EXPECT_EQ(parole->dites.last(), "2 recettes : Sources, Docs.");
    EXPECT_EQ(toast(), "2 recettes : Sources, Docs.");
    EXPECT_EQ(historique().last(), "• 2 recettes : Sources, Docs.");
}

TEST_F(OperationsRecettesTest, ReplayBuildsANewSceneReopensWindowsAndPutsPinsBack)
{
    AppState &app = *etat;
    QDir().mkpath(maison.path() + "/projets/site");
    QFile doc(maison.path() + "/projets/site/plan.md");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();
    RecetteScene r{
        .id = "R1",
        .nom = "Sources",
        .dossier = maison.path() + "/projets/site/",
        .plan = PlanFenetres::Colonnes,
        .fenetres = {{.nature = Nature::agent, .agent = "codeur", .epingle = true, .position = QPointF(700, 333),
                      .taille = QSizeF(480, 360)},
                     {.nature = Nature::agent, .agent = "scribe", .position = QPointF(-9000, -9000)},
                     {.nature = Nature::agent, .agent = "pilote"},
                     {.nature = Nature::terminal, .cli = "outil-inconnu"},
                     {.nature = Nature::terminal},
                     {.nature = Nature::document, .chemin = maison.path() + "/projets/site/plan.md", .epingle = true,
                      .position = QPointF(10, 10)},
                     {.nature = Nature::document, .chemin = maison.path() + "/projets/site/parti.md"}},
        .creeeA = QDateTime::currentDateTimeUtc(),
    };
    ASSERT_TRUE(store->poser(r));

    EXPECT_TRUE(OperationsRecettes::ouvrirRecette(app, "sources"));
    ASSERT_EQ(scenesCreees.size(), 1);
    EXPECT_EQ(scenesCreees[0].first, "Sources");
    EXPECT_EQ(scenesCreees[0].second, maison.path() + "/projets/site");
    EXPECT_TRUE(app.fenetres().estOuverte(AgentKind::Codeur));
    EXPECT_TRUE(app.fenetres().estOuverte(AgentKind::Scribe));
    EXPECT_EQ(documentsOuverts, QStringList{maison.path() + "/projets/site/plan.md"});
    EXPECT_EQ(app.fenetres().plan(), PlanFenetres::Colonnes);
    // Pinned windows stay where the recipe put them through the layout pass; the others are placed.
    EXPECT_TRUE(app.choregraphe().epingles().contains("fen.codeur"));
    EXPECT_TRUE(app.choregraphe().epingles().contains("doc.1"));
    EXPECT_FALSE(app.choregraphe().epingles().contains("fen.scribe"));
    EXPECT_EQ(app.geo().position("fen.codeur"), QPointF(700, 333));
    EXPECT_EQ(app.geo().size("fen.codeur"), QSizeF(480, 360));
    EXPECT_NE(app.geo().position("fen.scribe"), QPointF(-9000, -9000));
    EXPECT_TRUE(historique().contains("✕ Recette Sources : document introuvable — parti.md"));
    EXPECT_EQ(toast(), "Scène depuis la recette — Sources");
    EXPECT_EQ(parole->dites.last(), "Scène Sources créée, 3 fenêtres rouvertes.");
}

// With the cockpit's own hooks, a recorded document comes back as a window on its file, pinned
// where the recipe kept it.
TEST_F(OperationsRecettesTest, ReplayReopensARecordedDocumentOnItsFile)
{
    AppState &app = *etat;
    store = &OperationsRecettes::installer(app, maison.path());
    const QString chemin = maison.path() + "/plan.md";
    QFile doc(chemin);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("# Plan du site\n\n- [ ] maquette\n");
    doc.close();
    ASSERT_TRUE(store->poser({.id = "R2",
                              .nom = "Plan",
                              .fenetres = {{.nature = Nature::document, .chemin = chemin, .epingle = true,
                                            .position = QPointF(40, 60)}},
                              .creeeA = QDateTime::currentDateTimeUtc()}));

    EXPECT_TRUE(OperationsRecettes::ouvrirRecette(app, "plan"));
    ASSERT_EQ(app.fenetres().docs().size(), 1);
    const FenetreDoc d = app.fenetres().docs().first();
    EXPECT_EQ(d.url, QUrl::fromLocalFile(chemin));
    EXPECT_EQ(d.titre, "Plan du site");
    EXPECT_EQ(d.texte, "# Plan du site\n\n- [ ] maquette\n");
    EXPECT_FALSE(d.edition);
    EXPECT_TRUE(app.choregraphe().epingles().contains(d.docId));
    EXPECT_EQ(app.geo().position(d.docId), QPointF(40, 60));
}

TEST_F(OperationsRecettesTest, ReplayFallsBackToHomeForAGoneFolderAndSaysWhatItCouldNotDo)
{
    AppState &app = *etat;
    // A tool of the catalogue that no test machine has.
    AgentCLI absent = AgentCLI::kiro();
    ASSERT_FALSE(absent.disponible()) << "this machine has " << absent.id.toStdString();
    ASSERT_TRUE(store->poser({.id = "R1", .nom = "Parti", .dossier = maison.path() + "/disparu",
                              .fenetres = {{.nature = Nature::agent, .agent = "chef"}}}));
    ASSERT_TRUE(store->poser({.id = "R2", .nom = "Outil absent", .dossier = maison.path(),
                              .fenetres = {{.cli = absent.id, .dossier = maison.path()}}}));
    ASSERT_TRUE(store->poser({.id = "R3", .nom = "Sans dossier"}));

    EXPECT_TRUE(OperationsRecettes::ouvrirRecette(app, "parti"));
    EXPECT_EQ(scenesCreees.last().second, maison.path());
    EXPECT_EQ(toast(), "Recette Parti — 1 dossier(s) introuvable(s) : ouverture dans votre dossier personnel.");
    EXPECT_EQ(parole->dites.last(),
              "Scène Parti créée. 1 dossier de la recette n'existe plus : la fenêtre s'ouvre dans votre dossier "
              "personnel.");

    EXPECT_TRUE(OperationsRecettes::ouvrirRecette(app, "outil"));
    EXPECT_TRUE(historique().contains("✕ Recette Outil absent : " + absent.titre + " n'est pas installé ici."));
    EXPECT_EQ(parole->dites.last(), "Scène Outil absent créée. La recette n'a rien à rouvrir ici.");

    EXPECT_TRUE(OperationsRecettes::ouvrirRecette(app, "sans dossier"));
    EXPECT_EQ(scenesCreees.last().second, std::nullopt) << "no folder stays no folder";
}

TEST_F(OperationsRecettesTest, AReplayOrDeletionThatMatchesNothingSaysWhatThereIs)
{
    AppState &app = *etat;
    EXPECT_FALSE(OperationsRecettes::ouvrirRecette(app, "sources"));
    EXPECT_EQ(parole->dites.last(), "Je ne connais aucune recette sources. Aucune n'est enregistrée pour l'instant.");
    ASSERT_TRUE(store->poser({.id = "A", .nom = "Sources du site"}));
    ASSERT_TRUE(store->poser({.id = "B", .nom = "Sources du blog"}));
    EXPECT_FALSE(OperationsRecettes::ouvrirRecette(app, "« sources »"));
    EXPECT_EQ(toast(), "Aucune recette « sources »");
    EXPECT_EQ(parole->dites.last(), "Je ne connais aucune recette sources. J'ai : Sources du site, Sources du blog.");
    EXPECT_TRUE(scenesCreees.isEmpty());

    OperationsRecettes::supprimerRecette(app, "sources");
    EXPECT_EQ(parole->dites.last(), "Je ne connais aucune recette sources.");
    EXPECT_TRUE(app.approbations().attentes().isEmpty());
}

TEST_F(OperationsRecettesTest, DeletionWaitsForTheUsersWord)
{
    AppState &app = *etat;
    ASSERT_TRUE(store->poser({.id = "A", .nom = "Sources", .plan = PlanFenetres::Scene,
                              .fenetres = {{.nature = Nature::agent, .agent = "chef"}}}));
    const struct {
        DecisionApprobation decision;
        QString toast;
        int restantes;
    } cas[] = {
        {DecisionApprobation::Refuser, "Recette Sources conservée.", 1},
        {DecisionApprobation::Approuver, "Recette supprimée — Sources", 0},
    };
    for (const auto &c : cas) {
        OperationsRecettes::supprimerRecette(app, "sources");
        EXPECT_EQ(parole->dites.last(), "Je supprime la recette Sources ? Dites « vas-y » pour confirmer.");
        ASSERT_EQ(app.approbations().attentes().size(), 1);
        const ActionEnAttente action = app.approbations().attentes().first();
        EXPECT_EQ(action.titre, "Supprimer la recette « Sources »");
        EXPECT_EQ(action.detail, "Sources — 1 fenêtre(s) · Sur scène");
        EXPECT_EQ(action.outil, "recette.supprimer");
        EXPECT_EQ(action.categorie, ApprobationCategorie::Autre);
        EXPECT_EQ(surLeDisque().size(), 1) << "nothing goes before the decision";

        trancherApprobation(app, action.id, c.decision, QString());
        ASSERT_TRUE(wxtest::attendre([&] { return toast() == c.toast; })) << toast().toStdString();
        EXPECT_EQ(surLeDisque().size(), c.restantes);
    }
    EXPECT_EQ(parole->dites.last(), "Recette Sources supprimée.");
    EXPECT_TRUE(historique().contains("✓ Recette supprimée : Sources"));
}

// Asked twice, approved twice: the second approval finds its recipe gone and must not take the
// one its name now begins.
TEST_F(OperationsRecettesTest, AnApprovalDeletesOnlyTheRecipeItWasAskedFor)
{
    AppState &app = *etat;
    ASSERT_TRUE(store->poser({.id = "A", .nom = "Sources"}));
    ASSERT_TRUE(store->poser({.id = "B", .nom = "Sources du site"}));
    OperationsRecettes::supprimerRecette(app, "sources");
    OperationsRecettes::supprimerRecette(app, "sources");
    const QList<ActionEnAttente> attentes = app.approbations().attentes();
    ASSERT_EQ(attentes.size(), 2);
    for (const ActionEnAttente &a : attentes)
        trancherApprobation(app, a.id, DecisionApprobation::Approuver, QString());
    ASSERT_TRUE(wxtest::attendre([&] { return toast() == "Aucune recette « Sources »"; }))
        << "the second approval finds its recipe gone";
    EXPECT_TRUE(historique().contains("✓ Recette supprimée : Sources"));
    const QList<RecetteScene> reste = surLeDisque();
    ASSERT_EQ(reste.size(), 1);
    EXPECT_EQ(reste[0].nom, "Sources du site");
}

// ---- The editor

TEST_F(OperationsRecettesTest, TheEditorPhotographsEditsAndStaysOpenUntilASaveSucceeds)
{
    AppState &app = *etat;
    FicheRecette &fiche = FicheRecette::partage();
    ouvrirAgent(AgentKind::Codeur);
    ouvrirAgent(AgentKind::Chef);
    fiche.ouvrir(app);
    EXPECT_TRUE(fiche.visible());
    EXPECT_EQ(fiche.nom(), app.geo().sceneCourante().nom);
    ASSERT_EQ(fiche.apercu().size(), 2);

    // Rows are edited in place; an index gone does nothing.
    fiche.retirer(0);
    ASSERT_EQ(fiche.apercu().size(), 1);
    EXPECT_EQ(fiche.apercu()[0].agent, "chef");
    fiche.retirer(5);
    fiche.ecrireDossier(3, "/x");
    EXPECT_EQ(fiche.apercu().size(), 1);

    fiche.setNom("   ");
    fiche.enregistrer();
    EXPECT_TRUE(fiche.visible());
    EXPECT_EQ(toast(), "Donnez un nom à la recette.");
    EXPECT_EQ(fiche.apercu().size(), 1);

    fiche.setNom("Chef seul");
    fiche.enregistrer();
    EXPECT_FALSE(fiche.visible());
    const QList<RecetteScene> disque = surLeDisque();
    ASSERT_EQ(disque.size(), 1);
    EXPECT_EQ(disque[0].fenetres, fiche.apercu());

    // Each opening starts from a fresh photograph.
    fiche.ouvrir(app);
    EXPECT_EQ(fiche.apercu().size(), 2);
    fiche.retirer(0);
    fiche.retirer(0);
    fiche.setNom("Vide");
    fiche.enregistrer();
    EXPECT_TRUE(fiche.visible()) << "an empty recipe is not saved";
    fiche.fermer();
    EXPECT_FALSE(fiche.visible());
    EXPECT_EQ(surLeDisque().size(), 1);
}

TEST(FicheRecetteLignes, RowsReadTheirToolAndPlace)
{
    wxtest::EnFrancais fr;
    const struct {
        FenetreRecette fenetre;
        QString agent;
        QString place;
    } cas[] = {
        {{}, "choisir", "place auto"},
        {{.cli = "outil-x", .position = QPointF(1, 2)}, "outil-x", "place auto"},
        {{.cli = "claude", .position = QPointF(120.7, 80.2), .taille = QSizeF(640, 420)}, AgentCLI::claude().titre,
         "120, 80 · 640×420"},
        {{.position = QPointF(-3.9, 0), .taille = QSizeF(10.99, 5)}, "choisir", "-3, 0 · 10×5"},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(FicheRecette::agentLu(c.fenetre), c.agent);
        EXPECT_EQ(FicheRecette::place(c.fenetre), c.place);
    }
}

TEST_F(OperationsRecettesTest, TerminalRowsEditTheirToolAndFolderInPlace)
{
    AppState &app = *etat;
    SessionTerminal t = wxtest::session("term.1", "Orion");
    t.cwd = maison.path() + "/site";
    app.terminaux().setSessions({t});
    FicheRecette &fiche = FicheRecette::partage();
    fiche.ouvrir(app);
    ASSERT_EQ(fiche.apercu().size(), 1);
    EXPECT_EQ(fiche.apercu()[0].ligne(), AgentCLI::claude().titre + " · site");

    fiche.choisirAgent(0, "codex");
    EXPECT_EQ(fiche.apercu()[0].ligne(), AgentCLI::codex().titre + " · site");
    fiche.ecrireDossier(0, "");
    ASSERT_TRUE(fiche.apercu()[0].dossier.has_value()) << "an emptied field is an empty text, not nothing";
    EXPECT_EQ(*fiche.apercu()[0].dossier, QString());
    EXPECT_EQ(fiche.apercu()[0].ligne(), AgentCLI::codex().titre);
    fiche.fermer();
    app.terminaux().setSessions({});
}

} // namespace
