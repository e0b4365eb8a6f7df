#include "files/SelectionFichiers.h"

#include "files/FenetreFichiers.h"
#include "files/voix/CrochetsFichiers.h"
#include "state/HudStore.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "app/state/EtatDeTest.h"
#include "support/Attente.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Ada works in a repository where she changed src/a.cpp and created notes.md.
class SelectionFichiersTest : public wxtest::EtatDeTest {
protected:
    QTemporaryDir temp;
    QString depot;

    void SetUp() override
    {
        EtatDeTest::SetUp();
        depot = QDir(temp.path()).canonicalPath() + "/ada";
        QDir().mkpath(depot + "/src/sous");
        git({"init", "-q", "-b", "main"});
        wxtest::ecrireFichier(depot + "/src/a.cpp", "int a;\n");
        git({"add", "-A"});
        git({"-c", "user.name=U", "-c", "user.email=u@x", "commit", "-q", "-m", "c"});
        wxtest::ecrireFichier(depot + "/src/a.cpp", "int a;\nint b;\n");
        wxtest::ecrireFichier(depot + "/notes.md", "# notes\n");
        AppState &app = construire();
        SessionTerminal s = wxtest::session("term.1", "Ada");
        s.cwd = depot;
        app.terminaux().setSessions({s});
    }
    void git(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(depot);
        p.start("git", args);
        p.waitForFinished(10000);
    }
    void ouvrir()
    {
        QSignalSpy spy(&etat->fichiers(), &FichiersStore::arbreChanged);
        FenetreFichiers::ouvrirFenetreFichiers(*etat, std::nullopt, "appeaux-fichiers");
        while (!etat->fichiers().arbre())
            ASSERT_TRUE(spy.wait(10000));
    }
    FichiersStore &store() { return etat->fichiers(); }
};

} // namespace

TEST_F(SelectionFichiersTest, SelectingMarksTheFileSeenAndPreviewsIt)
{
    ouvrir();
    EXPECT_TRUE(store().yeux().contains("src/a.cpp")) << "a production file not opened yet";
    SelectionFichiers::selectionnerFichier(*etat, "src/a.cpp");
    EXPECT_EQ(store().selection(), depot + "/src/a.cpp");
    EXPECT_TRUE(store().vus().contains("src/a.cpp"));
    EXPECT_TRUE(store().vus().contains(depot + "/src/a.cpp"));
    EXPECT_FALSE(store().yeux().contains("src/a.cpp")) << "the marks count it as seen at once";
    ASSERT_TRUE(store().contenu());
    const auto *code = std::get_if<ContenuApercuCas::Code>(&*store().contenu());
    ASSERT_TRUE(code);
    EXPECT_EQ(code->lignes.value(1), "int b;");

    SelectionFichiers::basculerApercuFichiers(*etat);
    EXPECT_FALSE(store().apercuVisible());
    SelectionFichiers::selectionnerFichier(*etat, "notes.md");
    EXPECT_TRUE(store().apercuVisible()) << "a selection unfolds the preview";
}

TEST_F(SelectionFichiersTest, PinnedCardsOutliveTheWindowAndFollowTheFile)
{
    ouvrir();
    SelectionFichiers::epinglerApercuFichier(*etat);
    EXPECT_EQ(etat->hud().toast(), "Aucun fichier sélectionné.");
    EXPECT_TRUE(store().cartes().isEmpty());

    SelectionFichiers::selectionnerFichier(*etat, "notes.md");
    SelectionFichiers::epinglerApercuFichier(*etat);
    SelectionFichiers::epinglerApercuFichier(*etat);
    ASSERT_EQ(store().cartes().size(), 2);
    EXPECT_NE(store().cartes().at(0).id, store().cartes().at(1).id);
    EXPECT_TRUE(store().cartes().at(0).id.startsWith("fichiers."));
    EXPECT_EQ(store().cartes().at(0).id.size(), 17);
    EXPECT_EQ(store().cartes().at(0).agent, "Ada");
    EXPECT_EQ(etat->hud().toast(), "Épinglé — notes.md");
    EXPECT_EQ(etat->history().constFirst().text, "Épinglé · notes.md");

    // The file changes on disk: the preview and both cards show it.
    QSignalSpy cartes(&store(), &FichiersStore::cartesChanged);
    wxtest::ecrireFichier(depot + "/notes.md", "# notes\nrevues\n");
    ASSERT_TRUE(cartes.wait(10000));
    for (const CarteFichier &c : store().cartes())
        EXPECT_TRUE(std::get<ContenuApercuCas::Markdown>(c.contenu).texte.contains("revues"));
    EXPECT_TRUE(std::get<ContenuApercuCas::Markdown>(*store().contenu()).texte.contains("revues"));

    FenetreFichiers::fermerFenetreFichiers(*etat);
    EXPECT_EQ(store().cartes().size(), 2);
    const QString id = store().cartes().at(0).id;
    SelectionFichiers::fermerCarteFichier(*etat, "fichiers.inconnu");
    SelectionFichiers::fermerCarteFichier(*etat, id);
    ASSERT_EQ(store().cartes().size(), 1);
    EXPECT_NE(store().cartes().at(0).id, id);
}

TEST_F(SelectionFichiersTest, FoldersAreListedOnlyOnTheDiskTab)
{
    ouvrir();
    SelectionFichiers::basculerDossierFichiers(*etat, depot + "/src");
    EXPECT_TRUE(store().deplies().contains(depot + "/src"));
    EXPECT_TRUE(store().disque().isEmpty()) << "the touched tab lists nothing";

    SelectionFichiers::choisirOngletFichiers(*etat, OngletFichiers::dossier);
    EXPECT_EQ(store().disque().keys(), QStringList{depot});
    QStringList noms;
    for (const EntreeDisque &e : store().disque().value(depot))
        noms.append(e.nom);
    EXPECT_EQ(noms, (QStringList{"src", "notes.md"}));

    SelectionFichiers::basculerDossierFichiers(*etat, depot + "/src");
    EXPECT_FALSE(store().deplies().contains(depot + "/src"));
    SelectionFichiers::basculerDossierFichiers(*etat, depot + "/src");
    EXPECT_EQ(store().disque().value(depot + "/src").value(0).nom, "sous");
}

TEST_F(SelectionFichiersTest, ARemoteAgentsPathIsNotPreviewedFromThisDisk)
{
    store().agentsChat = [] {
        return QList<AgentFichiers>{{.id = "chat.hermes.1234abcd",
                                     .nom = "Hermès",
                                     .symbole = {},
                                     .marque = {},
                                     .teinte = {},
                                     .racine = {},
                                     .nature = NatureSourceFichiers::hermes,
                                     .debut = {}}};
    };
    store().setVerrou(QString("chat.hermes.1234abcd"));
    ouvrir();
    // The same path exists here, but it is not the host's file.
    SelectionFichiers::selectionnerFichier(*etat, depot + "/notes.md");
    ASSERT_TRUE(store().contenu());
    EXPECT_TRUE(std::holds_alternative<ContenuApercuCas::Absent>(*store().contenu()));
    EXPECT_FALSE(store().veilleApercuActive());
}

TEST_F(SelectionFichiersTest, WhatAnAgentTouchedIsComputedBeforeItIsSaid)
{
    // The window is closed and holds no tree: the answer still comes from a computed tree.
    std::optional<BilanArbre> bilan;
    bool rendu = false;
    etat->crochetsFichiers().bilanDe("term.1", [&](std::optional<BilanArbre> b) {
        bilan = b;
        rendu = true;
    });
    ASSERT_TRUE(wxtest::attendre([&] { return rendu; }, 10000));
    ASSERT_TRUE(bilan);
    EXPECT_EQ(bilan->comptes.modifies, 1);
    EXPECT_EQ(bilan->comptes.neufs, 1);

    rendu = false;
    etat->crochetsFichiers().bilanDe("term.9", [&](std::optional<BilanArbre> b) {
        bilan = b;
        rendu = true;
    });
    EXPECT_TRUE(rendu);
    EXPECT_FALSE(bilan);
}
