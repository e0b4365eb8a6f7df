#include "../../state/EtatDeTest.h"

#include "door/PorteApplication.h"
#include "files/FichiersStore.h"
#include "files/voix/VoixFichiers.h"
#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "state/HudStore.h"
#include "support/Attente.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

namespace {

// The file orders over a headless state whose Files window is played by the test: two agents,
// Ada's terminal and a headless codex card, Ada's tree holding 3 modified files, one new one
// and one review-eye mark.
class VoixFichiersTest : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        AppState &app = construire();
        porte = std::make_unique<PorteApplication>(app);
        app.terminaux().setSessions({wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"))});
        CrochetsFichiers &c = app.crochetsFichiers();
        c.agentsFichiers = [] {
            return QList<AgentVise>{{"term.1", "Ada"}, {"headless-ab12cd34", "codex"}};
        };
        c.agentFichiers = [this] { return suivi; };
        c.poserVerrou = [this](const std::optional<QString> &id) {
            faits << QStringLiteral("verrou ") + id.value_or(QStringLiteral("-"));
        };
        c.ouvrirFenetreFichiers = [this](const std::optional<QString> &sur, const QString &raison) {
            ouverte = true;
            faits << QStringLiteral("ouvrir ") + sur.value_or(QStringLiteral("-")) + u' ' + raison;
        };
        c.fenetreOuverte = [this] { return ouverte; };
        c.feuilles = [] { return QStringList{"Sources/App/MainView.swift", "Tests/MainViewTests.swift"}; };
        c.bilanDe = [this](const QString &id, std::function<void(std::optional<BilanArbre>)> rendu) {
            faits << QStringLiteral("bilan ") + id;
            rendu(id == u"term.1" ? std::optional(BilanArbre{{3, 1, 0, false}, 1}) : std::nullopt);
        };
        c.selectionnerFichier = [this](const QString &chemin) { faits << QStringLiteral("selection ") + chemin; };
        c.epinglerApercuFichier = [this] { faits << QStringLiteral("epingler"); };
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }
    QString derniereLigne() const
    {
        const auto &h = etat->history();
        return h.isEmpty() ? QString() : h.first().glyph + u' ' + h.first().text;
    }

    std::unique_ptr<PorteApplication> porte;
    std::optional<AgentVise> suivi;
    bool ouverte = false;
    QStringList faits;
};

TEST_F(VoixFichiersTest, ANameMeansATerminalAnAgentOrTheOneShown)
{
    suivi = AgentVise{"headless-ab12cd34", "codex"};
    const struct {
        std::optional<QString> nom;
        std::optional<QString> id;
    } cas[] = {
        {std::nullopt, "headless-ab12cd34"},
        {"", "headless-ab12cd34"},
        {"ada", "term.1"},
        {"Codex", "headless-ab12cd34"},
        {"zorglub", "headless-ab12cd34"}, // an unknown name falls back to the one shown
    };
    for (const auto &c : cas) {
        const auto a = VoixFichiers::agentFichiersVise(*etat, c.nom);
        EXPECT_EQ(a ? std::optional(a->id) : std::nullopt, c.id) << c.nom.value_or("(aucun)").toStdString();
    }
    suivi.reset();
    EXPECT_EQ(VoixFichiers::agentFichiersVise(*etat, std::nullopt), std::nullopt);
}

TEST_F(VoixFichiersTest, SpokenOrdersOpenSayAndPinThroughTheWindow)
{
    etat->submit(QStringLiteral("montre les fichiers de Ada"), false);
    EXPECT_EQ(faits, (QStringList{"verrou term.1", "ouvrir term.1 fichiers-voix"}));
    EXPECT_EQ(parole->dites.value(parole->dites.size() - 1), QStringLiteral("Les fichiers de Ada."));

    faits.clear();
    etat->submit(QStringLiteral("qu'est-ce que Ada a touché"), false);
    const QString phrase = QStringLiteral("Ada a modifié 3 fichiers et créé un fichier, un mérite vos yeux.");
    EXPECT_EQ(faits, QStringList{"bilan term.1"});
    EXPECT_EQ(derniereLigne(), QStringLiteral("• ") + phrase);
    EXPECT_EQ(etat->hud().toast(), phrase);
    EXPECT_EQ(parole->dites.last(), phrase);

    // Nobody followed and no name: nothing opens.
    faits.clear();
    etat->submit(QStringLiteral("ouvre les fichiers"), false);
    EXPECT_TRUE(faits.isEmpty());
    EXPECT_EQ(parole->dites.last(), QStringLiteral("Aucun agent à inspecter pour l'instant."));

    etat->submit(QStringLiteral("épingle le fichier"), false);
    EXPECT_EQ(faits, QStringList{"epingler"});
}

TEST_F(VoixFichiersTest, AFileIsOpenedByNameOnlyWhileTheWindowIsInFront)
{
    EXPECT_TRUE(VoixFichiers::fichiersAuRegardNoms(*etat).isEmpty());
    ouverte = true;
    EXPECT_TRUE(VoixFichiers::fichiersAuRegardNoms(*etat).isEmpty()) << "open but not in front";
    etat->fenetres().setFocusId(QStringLiteral("fichiers.fenetre"));
    EXPECT_EQ(VoixFichiers::fichiersAuRegardNoms(*etat).size(), 2);

    etat->submit(QStringLiteral("ouvre mainview"), false);
    EXPECT_EQ(faits, QStringList{"selection Sources/App/MainView.swift"});
    EXPECT_EQ(parole->dites.last(), QStringLiteral("MainView.swift."));
}

TEST_F(VoixFichiersTest, ThePaletteListsEachAgentAndOpensTheWindowLockedOrFollowing)
{
    UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
    SurfaceStore &palette = SurfaceStore::de(*etat);
    QStringList phrases;
    std::optional<Appeau> ada, generale;
    for (const AppeauFamille &f : palette.catalogueSurface()) {
        if (f.name != u"Les fichiers")
            continue;
        for (const Appeau &a : f.items) {
            phrases << a.phrase;
            if (a.phrase == u"Fichiers de Ada")
                ada = a;
            if (a.phrase == u"Fenêtre Fichiers")
                generale = a;
        }
    }
    EXPECT_EQ(phrases, (QStringList{"Fenêtre Fichiers", "Fichiers de Ada", "Fichiers de codex"}));
    ASSERT_TRUE(ada && generale);
    palette.launchAppeau(*ada);
    palette.launchAppeau(*generale);
    EXPECT_EQ(faits, (QStringList{"verrou term.1", "ouvrir term.1 voliere-badge", "verrou -", "ouvrir - appeaux-fichiers"}));
    UserDefaults::ouvrir()->remove(QStringLiteral("appeaux.recents"));
}

} // namespace

namespace {

// The hooks as the cockpit plugs them: Ada's tree was never computed when her files are asked
// about, with the Files window closed.
class VoixFichiersBranchee : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(depot.isValid());
        AppState &app = construire();
        porte = std::make_unique<PorteApplication>(app);
        wxtest::depotGit(depot.path(), {{"a.txt", "a\n"}});
        wxtest::ecrireFichier(depot.filePath("a.txt"), "b\n");
        SessionTerminal ada = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"));
        ada.cwd = QDir(depot.path()).canonicalPath();
        app.terminaux().setSessions({ada});
    }
    void TearDown() override
    {
        porte.reset();
        EtatDeTest::TearDown();
    }
    QTemporaryDir depot;
    std::unique_ptr<PorteApplication> porte;
};

TEST_F(VoixFichiersBranchee, WhatAnAgentTouchedIsComputedBeforeItIsSaid)
{
    ASSERT_FALSE(etat->fichiers().ouverte());
    etat->submit(QStringLiteral("qu'est-ce que Ada a touché"), false);
    const QString phrase = QStringLiteral("Ada a modifié un fichier.");
    ASSERT_TRUE(wxtest::attendre([&] { return !parole->dites.isEmpty() && parole->dites.last() == phrase; }))
        << parole->dites.join(" | ").toStdString();
    EXPECT_EQ(etat->history().first().text, phrase);
}

// When git cannot look at Ada's folder, finding nothing there proves nothing: that is said.
TEST_F(VoixFichiersBranchee, NothingIsClaimedOfAFolderGitCouldNotLookAt)
{
    const QTemporaryDir hors;
    const QTemporaryDir gitEnPanne;
    // A git that answers everything but the status of the tree.
    wxtest::ecrireFichier(gitEnPanne.filePath("git"), "#!/bin/sh\ncase \" $* \" in *\" status \"*) echo 'fatal: index file corrupt' >&2; "
                                               "exit 128;; esac\nexec /usr/bin/git \"$@\"\n");
    QFile::setPermissions(gitEnPanne.filePath("git"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const auto remettre = qScopeGuard([&] { qputenv("PATH", path); });
    const struct {
        const char *nom;
        QString dossier;
        QString prefixePath;
    } cas[] = {
        {"a plain folder", QDir(hors.path()).canonicalPath(), {}},
        {"git failing", QDir(depot.path()).canonicalPath(), gitEnPanne.path()},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        qputenv("PATH", c.prefixePath.isEmpty() ? path : (c.prefixePath + ':').toUtf8() + path);
        SessionTerminal ada = wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"));
        ada.cwd = c.dossier;
        etat->terminaux().setSessions({ada});
        parole->dites.clear();
        etat->submit(QStringLiteral("qu'est-ce que Ada a touché"), false);
        ASSERT_TRUE(wxtest::attendre([&] { return !parole->dites.isEmpty(); }));
        EXPECT_EQ(parole->dites.last(),
                  QStringLiteral("Je n'ai pas pu voir ce que Ada a touché : git n'a pas pu relever son dossier."));
    }
}

} // namespace
