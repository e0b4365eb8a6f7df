#include "files/FenetreFichiers.h"
#include "files/voix/BadgeFichiers.h"
#include "files/voix/ModeleBadgeFichiers.h"
#include "headless/JalonsTerminaux.h"
#include "terminals/TerminauxStore.h"

#include "app/state/EtatDeTest.h"
#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

using N = NatureTouche;

ToucheFichier touche(const char *chemin, N nature, std::optional<qint64> ajouts, std::optional<qint64> retraits)
{
    return {QString::fromUtf8(chemin), nature, ajouts, retraits, std::nullopt, std::nullopt};
}

TEST(BadgeFichiers, TheTotalsOfATreeCountOnlyWhatWasTouched)
{
    const struct {
        const char *quoi;
        QList<ToucheFichier> touches;
        std::optional<SommeFichiers> somme;
    } cas[] = {
        {"folders expanded, reads skipped",
         {touche("src/app/a.cpp", N::modifie, 3, 1), touche("src/app/b.cpp", N::cree, 9, std::nullopt),
          touche("lu.md", N::lu, 50, 50)},
         SommeFichiers{12, 1}},
        {"files without counts only", {touche("image.png", N::modifie, std::nullopt, std::nullopt)}, std::nullopt},
        {"nothing but reads", {touche("lu.md", N::lu, 4, 4)}, std::nullopt},
        {"removals alone", {touche("vieux.c", N::modifie, 0, 7)}, SommeFichiers{0, 7}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(BadgeFichiers::somme(ArbreTouche::fusionner({SourceTouches{"/p", c.touches, true}}, QString("/p"))),
                  c.somme)
            << c.quoi;
    EXPECT_EQ(BadgeFichiers::somme(std::nullopt), std::nullopt);
    EXPECT_EQ(BadgeFichiers::texte({12, 3}), QStringLiteral("+12 \u22123"));
}

// Ada works in a real repository of this machine; the checkpoints are off, so her totals are
// the folder's, swept off the GUI thread.
class Balayage : public wxtest::EtatDeTest {
protected:
    void SetUp() override
    {
        EtatDeTest::SetUp();
        ASSERT_TRUE(depots.isValid());
        AppState &app = construire();
        depot = QDir(depots.path()).canonicalPath() + "/ada";
        for (int i = 0; i < 10; ++i)
            dix += "l" + QByteArray::number(i) + "\n";
        wxtest::depotGit(depot, {{"src/a.cpp", dix}});
        SessionTerminal ada = wxtest::session("term.1", "Ada");
        ada.cwd = depot;
        app.terminaux().setSessions({ada});
    }
    void TearDown() override
    {
        JalonsTerminaux::attendreTravaux();
        EtatDeTest::TearDown();
    }
    // One sweep, waited for until the store changes or a second passes with nothing.
    void balayer(bool attendre = true)
    {
        QSignalSpy sommes(&etat->fichiers(), &FichiersStore::sommesChanged);
        BadgeFichiers::balayerSommesFichiers(*etat);
        if (attendre) {
            ASSERT_TRUE(sommes.wait(10000)) << "no total came back";
        }
    }
    std::optional<SommeFichiers> somme() const
    {
        const auto &s = etat->fichiers().sommes();
        return s.contains("term.1") ? std::optional(s.value("term.1")) : std::nullopt;
    }
    bool deDossier() const { return etat->fichiers().jalonSommeDeDossier().contains("term.1"); }

    QTemporaryDir depots;
    QString depot;
    QByteArray dix;
};

TEST_F(Balayage, AFolderTotalIsMarkedAsTheFoldersAndThrottledPerAgent)
{
    wxtest::ecrireFichier(depot + "/src/a.cpp", dix.mid(3) + "n1\nn2\nn3\n");
    balayer();
    EXPECT_EQ(somme(), (SommeFichiers{3, 1}));
    EXPECT_TRUE(deDossier());

    // 1.4 s later the agent is left alone; at 1.5 s it is swept again.
    wxtest::ecrireFichier(depot + "/src/b.cpp", "x\ny\n");
    horloge->avancer(1400ms);
    BadgeFichiers::balayerSommesFichiers(*etat);
    QSignalSpy rien(&etat->fichiers(), &FichiersStore::sommesChanged);
    EXPECT_FALSE(rien.wait(500));
    EXPECT_EQ(somme(), (SommeFichiers{3, 1}));
    horloge->avancer(100ms);
    balayer();
    EXPECT_EQ(somme(), (SommeFichiers{5, 1}));

    // Back to what was committed: no total, no badge; the folder mark is left as it was.
    QFile::remove(depot + "/src/b.cpp");
    wxtest::ecrireFichier(depot + "/src/a.cpp", dix);
    horloge->avancer(1500ms);
    balayer();
    EXPECT_EQ(somme(), std::nullopt);
    EXPECT_TRUE(deDossier());
}

// An agent on a host works in a folder over there: the local folder it was opened from, with
// changes of its own, gives it no badge, and a badge it had goes.
TEST_F(Balayage, AnAgentOnAHostHasNoBadgeOfTheLocalFolder)
{
    wxtest::ecrireFichier(depot + "/src/a.cpp", dix.mid(3) + "n1\nn2\nn3\n");
    etat->terminaux().modifier("term.1", [](SessionTerminal &s) {
        s.hote = HoteSSH{.nom = QStringLiteral("banc"), .destination = QStringLiteral("banc"), .options = {}};
    });
    etat->fichiers().setSommes({{"term.1", SommeFichiers{2, 4}}});
    balayer();
    EXPECT_EQ(somme(), std::nullopt);
    EXPECT_FALSE(deDossier());
}

TEST_F(Balayage, BeforeTheFirstCommitTheFolderTotalCountsStagedFiles)
{
    QDir(depot + "/.git").removeRecursively();
    QProcess init;
    init.setWorkingDirectory(depot);
    init.start("git", {"init", "-q"});
    ASSERT_TRUE(init.waitForFinished(10000));
    for (int i = 0; i < 41; ++i)
        wxtest::ecrireFichier(depot + QString("/lot/n%1.txt").arg(i), "a\n");
    QProcess ajout;
    ajout.setWorkingDirectory(depot);
    ajout.start("git", {"add", "-A"});
    ASSERT_TRUE(ajout.waitForFinished(10000));
    wxtest::ecrireFichier(depot + "/src/a.cpp", dix + "n1\n");
    balayer();
    EXPECT_EQ(somme(), (SommeFichiers{41 + 11, 0}));
    EXPECT_TRUE(deDossier());
}

TEST_F(Balayage, AFolderThatIsNoRepositoryKeepsTheBadgeItHad)
{
    etat->fichiers().setSommes({{"term.1", SommeFichiers{2, 2}}});
    QDir(depot + "/.git").removeRecursively();
    balayer(false);
    JalonsTerminaux::attendreTravaux();
    QSignalSpy rien(&etat->fichiers(), &FichiersStore::sommesChanged);
    EXPECT_FALSE(rien.wait(1000));
    EXPECT_EQ(somme(), (SommeFichiers{2, 2}));
}

TEST_F(Balayage, TheHeaderBadgeReadsTheTotalsAndOpensTheWindowLockedOnItsAgent)
{
    ModeleBadgeFichiers badge;
    badge.setApp(etat.get());
    badge.setAgent("term.1");
    EXPECT_FALSE(badge.visible());

    QSignalSpy change(&badge, &ModeleBadgeFichiers::change);
    etat->fichiers().setSommes({{"term.1", SommeFichiers{12, 3}}});
    EXPECT_GE(change.count(), 1);
    EXPECT_TRUE(badge.visible());
    EXPECT_EQ(badge.texte(), QStringLiteral("+12 −3"));
    EXPECT_EQ(badge.accessible(), QStringLiteral("Fichiers de cet agent — +12 −3"));
    etat->fichiers().setJalonSommeDeDossier({"term.1"});
    EXPECT_TRUE(badge.deDossier());
    EXPECT_EQ(badge.accessible(), QStringLiteral("Diff du dossier — +12 −3"));
    EXPECT_TRUE(badge.aide().startsWith(QStringLiteral("Le diff du DOSSIER")));
    badge.setVoliere(true);
    EXPECT_FALSE(badge.deDossier()) << "the aviary's badge never shows the folder mark";

    badge.cliquer();
    EXPECT_EQ(etat->fichiers().verrou(), QStringLiteral("term.1"));
    EXPECT_TRUE(etat->fichiers().ouverte());
}

TEST_F(Balayage, TheTreeOnShowSetsTheAgentsTotal)
{
    wxtest::ecrireFichier(depot + "/src/a.cpp", dix + "n1\n");
    QSignalSpy arbre(&etat->fichiers(), &FichiersStore::arbreChanged);
    FenetreFichiers::ouvrirFenetreFichiers(*etat, QStringLiteral("term.1"), QStringLiteral("test"));
    while (!etat->fichiers().arbre())
        ASSERT_TRUE(arbre.wait(10000));
    EXPECT_EQ(somme(), (SommeFichiers{1, 0}));
}

} // namespace
