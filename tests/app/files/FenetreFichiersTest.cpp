#include "files/FenetreFichiers.h"

#include "files/FichiersTouches.h"
#include "files/JournauxFichiers.h"
#include "files/ModeleFenetreFichiers.h"
#include "files/RangeesFichiers.h"
#include "canvas/RaccourcisCanvas.h"
#include "state/HudStore.h"
#include "headless/CarteHeadless.h"
#include "headless/AdaptateurTerminal.h"
#include "headless/HooksStatut.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "app/review/HorsDepotDeTest.h"
#include "app/state/EtatDeTest.h"
#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class FenetreFichiersTest : public wxtest::EtatDeTest {
protected:
    QTemporaryDir depots;

    // A repository with one committed file of 10 lines, then 3 added and 1 removed.
    QString depot(const QString &nom)
    {
        const QString d = QDir(depots.path()).canonicalPath() + "/" + nom;
        QDir().mkpath(d + "/sous");
        git(d, {"init", "-q", "-b", "main"});
        git(d, {"config", "user.name", "U"});
        git(d, {"config", "user.email", "u@x"});
        QByteArray dix;
        for (int i = 0; i < 10; ++i)
            dix += "l" + QByteArray::number(i) + "\n";
        wxtest::ecrireFichier(d + "/src/a.cpp", dix);
        git(d, {"add", "-A"});
        git(d, {"commit", "-q", "-m", "c"});
        wxtest::ecrireFichier(d + "/src/a.cpp", dix.mid(3) + "n1\nn2\nn3\n");
        return d;
    }

    static void git(const QString &cwd, const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(cwd);
        p.start("git", args);
        p.waitForFinished(10000);
    }

    SessionTerminal terminal(const QString &id, const QString &nom, const QString &cwd)
    {
        SessionTerminal s = wxtest::session(id, nom);
        s.cwd = cwd;
        return s;
    }

    // Opens the window (or refreshes it) and waits for the tree computed in the background.
    void attendreArbre(const std::function<void()> &geste)
    {
        QSignalSpy spy(&etat->fichiers(), &FichiersStore::arbreChanged);
        geste();
        while (!etat->fichiers().arbre())
            ASSERT_TRUE(spy.wait(10000)) << "no tree installed";
    }

    static QStringList fichiers(const ArbreTouche &a)
    {
        QStringList l;
        for (const FichierCandidat &c : LectureArbre::candidats(a))
            l.append(c.chemin + " " + toRaw(c.nature) + " +" + QString::number(c.ajouts.value_or(-1)) + " -" +
                     QString::number(c.retraits.value_or(-1)));
        return l;
    }
};

} // namespace

TEST_F(FenetreFichiersTest, TheAgentShownFollowsLockFocusAndLastShown)
{
    AppState &app = construire();
    app.terminaux().setSessions({terminal("term.1", "Ada", "/a"), terminal("term.2", "Bea", "/b")});
    QStringList ids;
    for (const AgentFichiers &a : FenetreFichiers::agentsFichiers(app))
        ids.append(a.id);
    EXPECT_EQ(ids, (QStringList{"term.1", "term.2"}));
    EXPECT_EQ(FenetreFichiers::agentFichiers(app)->id, "term.1") << "the first offered";

    FenetreFichiers::ouvrirFenetreFichiers(app, "term.2", "appeaux-fichiers");
    EXPECT_TRUE(app.fichiers().ouverte());
    EXPECT_EQ(app.fenetres().focusId(), "fichiers.fenetre");
    EXPECT_EQ(FenetreFichiers::agentFichiers(app)->id, "term.2") << "focusing the window itself keeps its agent";

    FenetreFichiers::basculerVerrouFichiers(app);
    EXPECT_EQ(app.fichiers().verrou(), "term.2");
    FenetreFichiers::ouvrirFenetreFichiers(app, "term.1", "fichiers-voix");
    EXPECT_EQ(app.fichiers().dernierAffiche(), "term.2") << "refreshed for the locked agent";
    EXPECT_EQ(FenetreFichiers::agentFichiers(app)->id, "term.2");
    FenetreFichiers::ouvrirFenetreFichiers(app, "term.9", "fichiers-voix");

    FenetreFichiers::basculerVerrouFichiers(app);
    EXPECT_EQ(app.fichiers().verrou(), std::nullopt);
    app.fenetres().setFocusId(QString("term.1"));
    EXPECT_EQ(FenetreFichiers::agentFichiers(app)->id, "term.1");

    FenetreFichiers::fermerFenetreFichiers(app);
    EXPECT_FALSE(app.fichiers().ouverte());
    EXPECT_FALSE(app.fenetres().rangs().contains("fichiers.fenetre"));
}

TEST_F(FenetreFichiersTest, ATerminalsTreeMergesItsGitSurveyAndItsToolJournal)
{
    AppState &app = construire();
    const QString d = depot("ada");
    app.terminaux().setSessions({terminal("term.1", "Ada", d)});
    FichiersTouches::reinitialiser(app.dossierEtat(), "term.1");
    wxtest::ecrireFichier(HooksStatut::chemin(app.dossierEtat(), "term.1", HooksStatut::suffixeOutils),
                          QByteArray(R"({"hook_event_name":"PostToolUse","tool_name":"Read","tool_input":{"file_path":")") +
                              d.toUtf8() + "/LISEZMOI\"}}\n");

    attendreArbre([&] { FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, "appeaux-fichiers"); });
    const ArbreTouche arbre = *app.fichiers().arbre();
    EXPECT_EQ(arbre.racine, d);
    EXPECT_EQ(fichiers(arbre), (QStringList{"src/a.cpp modifié +3 -1", "LISEZMOI lu +-1 --1"}));
    EXPECT_TRUE(app.fichiers().vuDuFlux());
    EXPECT_EQ(app.fichiers().yeux().value("src/a.cpp").raisons, (QList<RaisonOeil>{RaisonOeil::premierPassageProd}));
}

// A repository without a commit yet: the staged files, one changed again since, and the
// untracked one all show their lines in the tree and in the header's total.
TEST_F(FenetreFichiersTest, BeforeTheFirstCommitTheTreeAndTheHeaderCountStagedFiles)
{
    AppState &app = construire();
    const QString d = QDir(depots.path()).canonicalPath() + "/neuf";
    QDir().mkpath(d);
    git(d, {"init", "-q", "-b", "main"});
    for (int i = 0; i < 41; ++i)
        wxtest::ecrireFichier(d + QString("/lot/n%1.txt").arg(i, 2, 10, QChar('0')), "a\nb\n");
    wxtest::ecrireFichier(d + "/repris.txt", "x\n");
    git(d, {"add", "-A"});
    wxtest::ecrireFichier(d + "/repris.txt", "x\ny\nz\n");
    wxtest::ecrireFichier(d + "/libre.txt", "l\n");
    app.terminaux().setSessions({terminal("term.1", "Ada", d)});

    attendreArbre([&] { FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, "appeaux-fichiers"); });
    const QStringList l = fichiers(*app.fichiers().arbre());
    EXPECT_EQ(l.size(), 43);
    EXPECT_TRUE(l.contains("repris.txt créé +3 -0")) << l.join(u'|').toStdString();
    EXPECT_TRUE(l.contains("libre.txt créé +1 -0"));
    EXPECT_TRUE(l.contains("lot/n40.txt créé +2 -0"));
    EXPECT_EQ(app.fichiers().sommes().value("term.1"), (SommeFichiers{41 * 2 + 3 + 1, 0}));
}

// A folder git cannot survey says why, in the review's words, instead of "nothing touched".
TEST_F(FenetreFichiersTest, AnEmptyTreeSaysWhyGitSawNothing)
{
    const wxtest::EnFrancais francais;
    AppState &app = construire();
    const wxtest::HorsDepot h;
    const QString propre = h.depot.racineHome + "/propre";
    QDir().mkpath(propre);
    git(propre, {"init", "-q"});
    // A git that answers everything but the status of the tree.
    const QString enPanne = h.depot.racineHome + "/git-en-panne";
    wxtest::ecrireFichier(enPanne + "/git", "#!/bin/sh\ncase \" $* \" in *\" status \"*) echo 'fatal: index file corrupt' >&2; "
                                            "exit 128;; esac\nexec /usr/bin/git \"$@\"\n");
    QFile::setPermissions(enPanne + "/git", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char *nom;
        QString chantier;
        QByteArray path; // put before the test's own
        QString attendu;
    } cas[] = {
        {"plain folder", h.hors, {}, "Ce dossier n'est pas un dépôt git : pas de diff contre HEAD."},
        {"git missing", h.depot.racine, h.sansGit.toUtf8(), "git est introuvable sur cette machine : pas de diff à montrer."},
        {"folder gone", h.depot.racineHome + "/parti", {}, "Ce dossier n'est plus sur le disque : rien à relever."},
        {"git failing", h.depot.racine, enPanne.toUtf8(), "git a échoué sur ce dossier : pas de diff à montrer."},
        {"clean repository", propre, {}, "Cet agent n'a encore rien touché."},
    };
    const QByteArray avant = qgetenv("PATH");
    const auto remettre = qScopeGuard([&] { qputenv("PATH", avant); });
    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, "appeaux-fichiers");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        qputenv("PATH", c.path.isEmpty() ? avant : c.path + ':' + avant);
        app.terminaux().setSessions({terminal("term.1", "Ada", c.chantier)});
        attendreArbre([&] { FenetreFichiers::rafraichirFichiers(app, true); });
        const QList<RangeeFichier> rangees = RangeesFichiers::pour(app.fichiers(), NatureSourceFichiers::terminal);
        ASSERT_EQ(rangees.size(), 1);
        EXPECT_EQ(rangees.first().genre, RangeeFichier::Genre::vide);
        EXPECT_EQ(rangees.first().texte, c.attendu);
    }
}

TEST_F(FenetreFichiersTest, ASubfolderAgentKeepsItsSelectionAcrossRefreshes)
{
    AppState &app = construire();
    const QString d = depot("ada");
    const QString autre = depot("bea");
    app.terminaux().setSessions({terminal("term.1", "Ada", d + "/sous"), terminal("term.2", "Bea", autre)});
    attendreArbre([&] { FenetreFichiers::ouvrirFenetreFichiers(app, "term.1", "appeaux-fichiers"); });
    EXPECT_EQ(app.fichiers().racine(), d) << "git's top folder";
    app.fichiers().setSelection(d + "/src/a.cpp");

    // The tree's root is the top folder, not the agent's: a refresh still keeps what the
    // user was looking at.
    FenetreFichiers::rafraichirFichiers(app, true);
    EXPECT_EQ(app.fichiers().selection(), d + "/src/a.cpp") << "nothing started over for the same agent";
    EXPECT_TRUE(app.fichiers().arbre());

    // Another agent starts over at once: no tree of Ada's under Bea's name.
    attendreArbre([&] { app.fenetres().setFocusId(QString("term.2")); });
    EXPECT_EQ(app.fichiers().selection(), std::nullopt);
    EXPECT_EQ(app.fichiers().racine(), autre);
    EXPECT_EQ(app.fichiers().dernierAffiche(), "term.2");
}

TEST_F(FenetreFichiersTest, AResultForAnAgentNoLongerShownOrOlderThanTheLastIsDropped)
{
    AppState &app = construire();
    app.terminaux().setSessions({terminal("term.1", "Ada", ""), terminal("term.2", "Bea", "")});
    attendreArbre([&] { FenetreFichiers::ouvrirFenetreFichiers(app, "term.1", "appeaux-fichiers"); });
    EXPECT_EQ(*app.fichiers().arbre(), ArbreTouche{}) << "a terminal without a folder";
    EXPECT_TRUE(app.fichiers().vuDuFlux());

    const ArbreTouche autre = ArbreTouche::plier("/x", {{"a", NatureTouche::modifie, {}, {}, {}, {}}}, false);
    FenetreFichiers::poserArbreFichiers(app, autre, "term.2", true, 0);
    EXPECT_EQ(*app.fichiers().arbre(), ArbreTouche{});

    const quint64 ancienne = app.fichiers().prochaineDemande();
    const quint64 recente = app.fichiers().prochaineDemande();
    FenetreFichiers::poserArbreFichiers(app, ArbreTouche{}, "term.1", true, recente);
    FenetreFichiers::poserArbreFichiers(app, autre, "term.1", true, ancienne);
    EXPECT_EQ(*app.fichiers().arbre(), ArbreTouche{});
}

TEST_F(FenetreFichiersTest, AHeadlessCardsTurnsReachItsTreeAndGoWithTheCard)
{
    AppState &app = construire();
    const QString d = depot("ada");
    CarteHeadless *carte = app.cartesHeadless().ouvrir(AgentCLI::claude(), d);
    const QString id = carte->id();
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000);
    JournalHeadlessFichiers::ingerer(id, R"({"type":"system","subtype":"init"})", t);
    JournalHeadlessFichiers::ingerer(
        id, R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Read","input":{"file_path":"doc.md"}}]}})", t);
    JournalHeadlessFichiers::ingerer(id, R"({"type":"system","subtype":"init"})", t);
    JournalHeadlessFichiers::ingerer(
        id, R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Edit","input":{"file_path":"src/a.cpp"}}]}})", t);

    const auto c = FenetreFichiers::calculer(id, d, NatureSourceFichiers::headless, app.dossierEtat(), t);
    EXPECT_TRUE(c.vuDuFlux);
    QList<std::pair<qint64, QStringList>> tours;
    for (const GroupeTour &g : LectureArbre::parTour(c.arbre)) {
        QStringList f;
        for (const NoeudTouche &n : g.fichiers)
            f.append(n.chemin);
        tours.append({g.tour, f});
    }
    EXPECT_EQ(tours, (QList<std::pair<qint64, QStringList>>{{2, {"src/a.cpp"}}, {1, {"doc.md"}}}));
    // Relative in the stream, absolute in git's survey: still one file, with git's counts.
    EXPECT_EQ(c.arbre.modifies, 1);
    EXPECT_EQ(c.arbre.sections.at(0).noeuds.at(0).enfants.at(0).ajouts, 3);

    attendreArbre([&] { FenetreFichiers::ouvrirFenetreFichiers(app, id, "appeaux-fichiers"); });
    app.fichiers().setOnglet(OngletFichiers::parTour);
    FenetreFichiers::basculerVerrouFichiers(app);
    AgentHeadless::fermerCarteHeadless(app, *carte);
    EXPECT_EQ(JournalHeadlessFichiers::retenue(id), RetenueHeadless{});
    EXPECT_EQ(app.fichiers().verrou(), std::nullopt);
    EXPECT_EQ(app.fichiers().dernierAffiche(), std::nullopt);
}

// A generator that drops ten thousand files: every one reaches the tree, only the first ones
// are measured.
TEST_F(FenetreFichiersTest, TenThousandNewFilesAllReachTheTree)
{
    const QString d = depot("grand");
    for (int i = 0; i < 10000; ++i)
        wxtest::ecrireFichier(QString("%1/gen/d%2/f%3.txt").arg(d).arg(i / 100).arg(i), "x\n");
    QTemporaryDir base;
    const auto c = FenetreFichiers::calculer("term.1", d, NatureSourceFichiers::terminal, base.path(),
                                             QDateTime::currentDateTimeUtc());
    const QList<FichierCandidat> candidats = LectureArbre::candidats(c.arbre);
    EXPECT_EQ(candidats.size(), 10001);
    const auto mesures = std::count_if(candidats.cbegin(), candidats.cend(), [](const FichierCandidat &f) {
        return f.nature == NatureTouche::cree && f.ajouts;
    });
    EXPECT_EQ(mesures, AdaptateurTerminal::nonSuivisMesures);
}

TEST(FenetreFichiersRegles, TabsAndEmptyStates)
{
    using N = NatureSourceFichiers;
    using O = OngletFichiers;
    EXPECT_EQ(OngletsFichiers::disponibles(N::headless, true), (QList<O>{O::touche, O::parTour, O::dossier}));
    EXPECT_EQ(OngletsFichiers::disponibles(N::headless, false), (QList<O>{O::touche, O::dossier}));
    EXPECT_EQ(OngletsFichiers::disponibles(N::terminal, true), (QList<O>{O::touche, O::dossier}));
    EXPECT_EQ(OngletsFichiers::retenu(O::parTour, N::terminal, true), O::touche);
    EXPECT_EQ(OngletsFichiers::retenu(O::dossier, std::nullopt, false), O::dossier);

    const ArbreTouche vide;
    const ArbreTouche plein = ArbreTouche::plier("/r", {{"a", NatureTouche::modifie, {}, {}, {}, {}}}, false);
    const struct {
        N nature;
        std::optional<ArbreTouche> arbre;
        bool racineConnue, aVuUnFlux;
        std::optional<EtatVideFichiers> attendu;
        std::optional<EtatVideFichiers> sansReleve = std::nullopt;
    } cas[] = {
        {N::terminal, plein, true, true, std::nullopt},
        {N::hermes, std::nullopt, false, false, EtatVideFichiers::releveEnCours},
        {N::hermes, vide, false, true, EtatVideFichiers::fluxMuet},
        {N::terminal, std::nullopt, true, true, EtatVideFichiers::releveEnCours},
        {N::terminal, vide, true, true, EtatVideFichiers::rienTouche},
        {N::headless, vide, false, true, EtatVideFichiers::sansChantier},
        // What the tool journal reported still shows where git could not look.
        {N::terminal, plein, true, true, std::nullopt, EtatVideFichiers::horsDepot},
        {N::terminal, vide, true, true, EtatVideFichiers::gitAbsent, EtatVideFichiers::gitAbsent},
        {N::headless, vide, true, true, EtatVideFichiers::dossierDisparu, EtatVideFichiers::dossierDisparu},
        {N::headless, vide, false, true, EtatVideFichiers::sansChantier, EtatVideFichiers::horsDepot},
    };
    for (const auto &c : cas)
        EXPECT_EQ(EtatsVideFichiers::decider(c.nature, c.arbre, c.racineConnue, c.aVuUnFlux, c.sansReleve), c.attendu);
}

TEST(FenetreFichiersRegles, FolderShortFormForTheHeader)
{
    const struct {
        const char *chemin;
        const char *attendu;
    } cas[] = {
        {"/home/ada", "~"},
        {"/home/ada/projets/app", "…/projets/app"},
        {"/home/ada/x", "~/x"},
        {"/tmp/a", "/tmp/a"},
        {"/a/b/c", "…/b/c"},
        {"", ""},
        {"/home/adaline/a/b", "…/a/b"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FenetreFichiersTextes::abreger(QString::fromUtf8(c.chemin), "/home/ada"), QString::fromUtf8(c.attendu))
            << c.chemin;
}

TEST_F(FenetreFichiersTest, TheFrameNamesTheFollowedAgentAndClosesFromTheKeyboard)
{
    AppState &app = construire();
    ModeleFenetreFichiers modele;
    modele.setApp(&app);
    EXPECT_EQ(modele.agentNom(), "aucun agent");
    EXPECT_EQ(modele.accessible(), "Fichiers de personne");
    app.terminaux().setSessions({terminal("term.1", "Ada", "")});
    EXPECT_EQ(modele.agentNom(), "Ada");
    EXPECT_EQ(modele.detail(), "") << "an agent without a folder";

    FenetreFichiers::ouvrirFenetreFichiers(app, std::nullopt, "appeaux-fichiers");
    EXPECT_TRUE(modele.active());
    modele.basculerFlip();
    EXPECT_TRUE(app.fichiers().flip());
    app.hud().setFocusedCardId(QString("fichiers.fenetre"));
    RaccourcisCanvas::fermerNoeudAuRegard(app);
    EXPECT_FALSE(app.fichiers().ouverte());
    EXPECT_TRUE(app.fichiers().flip()) << "the face survives closing";
}
