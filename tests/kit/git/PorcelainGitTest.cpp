#include "kit/git/PorcelainGit.h"
#include "kit/git/DiffUnifie.h"

#include "DepotTemporaire.h"
#include "support/ImpressionQt.h"
#include "support/ShellHote.h"

#include <QSet>
#include <gtest/gtest.h>

void PrintTo(const LigneGit &l, std::ostream *os)
{
    *os << '[' << l.codes.toStdString() << "] " << l.chemin.toStdString();
    if (l.ancien)
        *os << " <- " << l.ancien->toStdString();
}

TEST(PorcelainGit, LabelsOfEachStatusPair)
{
    const struct {
        const char *codes;
        const char *libelle;
        bool nonSuivi;
        bool conflit;
    } cas[] = {
        {"??", "nouveau", true, false},   {"UU", "conflit", false, true},   {"AU", "conflit", false, true},
        {"UD", "conflit", false, true},   {"AA", "conflit", false, true},   {"DD", "conflit", false, true},
        {"R ", "renommé", false, false},  {" R", "renommé", false, false},  {"RM", "renommé", false, false},
        {"D ", "supprimé", false, false}, {" D", "supprimé", false, false}, {"AD", "supprimé", false, false},
        {"A ", "ajouté", false, false},   {"AM", "ajouté", false, false},   {" A", "modifié", false, false},
        {" M", "modifié", false, false},  {"MM", "modifié", false, false},  {"", "modifié", false, false},
    };
    for (const auto &c : cas) {
        const LigneGit l{.codes = QString::fromUtf8(c.codes), .chemin = QStringLiteral("x"), .ancien = {}};
        EXPECT_EQ(l.libelle(), QString::fromUtf8(c.libelle)) << c.codes;
        EXPECT_EQ(l.nonSuivi(), c.nonSuivi) << c.codes;
        EXPECT_EQ(l.conflit(), c.conflit) << c.codes;
    }
}

TEST(PorcelainGit, ReadsStatusLines)
{
    const struct {
        const char *ligne;
        std::optional<LigneGit> attendu;
    } cas[] = {
        {" M src/main.cpp",
         LigneGit{.codes = QStringLiteral(" M"), .chemin = QStringLiteral("src/main.cpp"), .ancien = {}}},
        {"R  old name -> new name", LigneGit{.codes = QStringLiteral("R "),
                                             .chemin = QStringLiteral("new name"),
                                             .ancien = QStringLiteral("old name")}},
        {"R  \"\" -> x",
         LigneGit{.codes = QStringLiteral("R "), .chemin = QStringLiteral("x"), .ancien = {}}},
        {"?? \"\\303\\251t\\303\\251.txt\"",
         LigneGit{.codes = QStringLiteral("??"), .chemin = QStringLiteral("été.txt"), .ancien = {}}},
        {"?? ", std::nullopt},
        {"M", std::nullopt},
        {"", std::nullopt},
        {"R  a -> \"\"", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(PorcelainGit::ligne(QString::fromUtf8(c.ligne)), c.attendu) << c.ligne;

    const LigneGit profond{
        .codes = QStringLiteral(" M"), .chemin = QStringLiteral("a/b/c.txt"), .ancien = {}};
    EXPECT_EQ(profond.nomCourt(), QStringLiteral("c.txt"));
    EXPECT_EQ(profond.id(), QStringLiteral("a/b/c.txt"));
    const LigneGit barres{.codes = {}, .chemin = QStringLiteral("//"), .ancien = {}};
    EXPECT_EQ(barres.nomCourt(), QStringLiteral("//"));
    // Hashing agrees with equality, the old path included.
    QSet<LigneGit> ensemble{profond, profond};
    LigneGit autre = profond;
    autre.ancien = QStringLiteral("z");
    ensemble.insert(autre);
    EXPECT_EQ(ensemble.size(), 2);
}

TEST(PorcelainGit, OutputsThatAreNotAStatus)
{
    EXPECT_EQ(PorcelainGit::lireStatut(QString()), std::nullopt);
    EXPECT_EQ(PorcelainGit::lireStatut(QStringLiteral("fatal: not a git repository\n")), std::nullopt);
    EXPECT_EQ(PorcelainGit::lireStatut(QStringLiteral("/srv/app\n")),
              (StatutGitLu{.racine = QStringLiteral("/srv/app"), .lignes = {}}));
}

TEST(PorcelainGit, CommandLinesKeepEveryPathOneWord)
{
    EXPECT_EQ(
        PorcelainGit::commandeStatut(QStringLiteral(".")),
        QStringLiteral("cd \"$HOME\" 2>/dev/null && git rev-parse --show-toplevel 2>/dev/null && git status "
                       "--porcelain 2>/dev/null"));
    EXPECT_EQ(PorcelainGit::commandeStatut(std::nullopt),
              PorcelainGit::commandeStatut(QStringLiteral("$HOME")));
    EXPECT_EQ(PorcelainGit::commandeStatut(QStringLiteral("~")), PorcelainGit::commandeStatut(QString()));
    EXPECT_EQ(PorcelainGit::commandeDiff(QStringLiteral("/r"), QStringLiteral("l'a"), true),
              QStringLiteral(
                  "cd '/r' 2>/dev/null && git diff --no-index -- /dev/null 'l'\\''a' 2>/dev/null; true"));
    EXPECT_EQ(PorcelainGit::commandeDiff(QStringLiteral("/r"), QStringLiteral("x"), false),
              QStringLiteral("cd '/r' 2>/dev/null && { git diff HEAD -- 'x' 2>/dev/null || git diff -- 'x' "
                             "2>/dev/null; }"));
}

namespace {

std::optional<StatutGitLu> statutReel(const DepotTemporaire &depot, const std::optional<QString> &dossier)
{
    const auto r =
        wxtest::shellHote(PorcelainGit::commandeStatut(dossier), depot.racineHome, QStringLiteral("/"));
    return PorcelainGit::lireStatut(QString::fromUtf8(r.sortie));
}

std::optional<FichierDiff> diffReel(const DepotTemporaire &depot, const StatutGitLu &statut,
                                    const LigneGit &l)
{
    const auto r = wxtest::shellHote(PorcelainGit::commandeDiff(statut.racine, l.chemin, l.nonSuivi()),
                                     depot.racineHome, QStringLiteral("/"));
    EXPECT_EQ(r.statut, 0) << l.chemin.toStdString();
    return DiffUnifie::lireUn(QString::fromUtf8(r.sortie));
}

QMap<QString, LigneGit> parChemin(const StatutGitLu &statut)
{
    QMap<QString, LigneGit> m;
    for (const auto &l : statut.lignes)
        m.insert(l.chemin, l);
    return m;
}

} // namespace

// Status and diffs of a real repository, read through the command lines run by a real shell.
TEST(PorcelainGit, ReadsARealRepositoryThroughTheShell)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("src/modifie.txt"), "a\nb\n");
    depot.ecrire(QStringLiteral("supprime.txt"), "x\n");
    depot.ecrire(QStringLiteral("avant.txt"), "contenu qui reste le même\nsur trois\nlignes\n");
    depot.ecrire(QStringLiteral("sous/.garde"), "");
    depot.valider();

    depot.ecrire(QStringLiteral("src/modifie.txt"), "a\nB\n");
    QFile::remove(depot.racine + QStringLiteral("/supprime.txt"));
    depot.git({QStringLiteral("mv"), QStringLiteral("avant.txt"), QStringLiteral("après.txt")});
    depot.ecrire(QStringLiteral("ajoute.txt"), "neuf\n");
    depot.git({QStringLiteral("add"), QStringLiteral("ajoute.txt")});
    depot.ecrire(QStringLiteral("été l'hiver.txt"), "un\ndeux\n");

    // Asked from a subfolder, with a trailing slash: the top folder comes back.
    const auto statut = statutReel(depot, QStringLiteral("~/depot/sous/"));
    ASSERT_TRUE(statut);
    EXPECT_EQ(statut->racine, depot.racine);
    const auto lignes = parChemin(*statut);
    ASSERT_EQ(lignes.size(), 5) << lignes.keys().join(u',').toStdString();
    EXPECT_EQ(lignes.value(QStringLiteral("src/modifie.txt")).libelle(), QStringLiteral("modifié"));
    EXPECT_EQ(lignes.value(QStringLiteral("src/modifie.txt")).nomCourt(), QStringLiteral("modifie.txt"));
    EXPECT_EQ(lignes.value(QStringLiteral("supprime.txt")).libelle(), QStringLiteral("supprimé"));
    EXPECT_EQ(lignes.value(QStringLiteral("après.txt")).libelle(), QStringLiteral("renommé"));
    EXPECT_EQ(lignes.value(QStringLiteral("après.txt")).ancien, QStringLiteral("avant.txt"));
    EXPECT_EQ(lignes.value(QStringLiteral("ajoute.txt")).libelle(), QStringLiteral("ajouté"));
    const LigneGit nouveau = lignes.value(QStringLiteral("été l'hiver.txt"));
    EXPECT_TRUE(nouveau.nonSuivi());

    // Untracked: the whole file as a new file, every line an addition.
    const auto diffNouveau = diffReel(depot, *statut, nouveau);
    ASSERT_TRUE(diffNouveau);
    EXPECT_EQ(diffNouveau->genre, GenreFichierDiff::cree);
    EXPECT_EQ(diffNouveau->chemin(), QStringLiteral("été l'hiver.txt"));
    EXPECT_EQ(diffNouveau->ajouts(), 2);
    EXPECT_EQ(diffNouveau->retraits(), 0);

    const auto diffModifie = diffReel(depot, *statut, lignes.value(QStringLiteral("src/modifie.txt")));
    ASSERT_TRUE(diffModifie);
    EXPECT_EQ(diffModifie->ajouts(), 1);
    EXPECT_EQ(diffModifie->retraits(), 1);
    const auto diffSupprime = diffReel(depot, *statut, lignes.value(QStringLiteral("supprime.txt")));
    ASSERT_TRUE(diffSupprime);
    EXPECT_EQ(diffSupprime->genre, GenreFichierDiff::supprime);

    // Not a repository, or no such folder: nothing to read.
    QDir(depot.racineHome).mkdir(QStringLiteral("ailleurs"));
    EXPECT_EQ(statutReel(depot, QStringLiteral("~/ailleurs")), std::nullopt);
    EXPECT_EQ(statutReel(depot, QStringLiteral("/nulle/part")), std::nullopt);
}

TEST(PorcelainGit, ConflictsOfARealMerge)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("commun.txt"), "base\n");
    depot.valider();
    depot.git(
        {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("autre")});
    depot.ecrire(QStringLiteral("commun.txt"), "autre\n");
    depot.ecrire(QStringLiteral("deux fois.txt"), "autre\n");
    depot.valider();
    depot.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    depot.ecrire(QStringLiteral("commun.txt"), "principal\n");
    depot.ecrire(QStringLiteral("deux fois.txt"), "principal\n");
    depot.valider();
    int statutFusion = 0;
    depot.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("autre")}, &statutFusion);
    ASSERT_NE(statutFusion, 0);

    const auto statut = statutReel(depot, QStringLiteral("~/depot"));
    ASSERT_TRUE(statut);
    const auto lignes = parChemin(*statut);
    EXPECT_EQ(lignes.value(QStringLiteral("commun.txt")).codes, QStringLiteral("UU"));
    EXPECT_EQ(lignes.value(QStringLiteral("deux fois.txt")).codes, QStringLiteral("AA"));
    for (const auto &l : statut->lignes)
        EXPECT_EQ(l.libelle(), QStringLiteral("conflit")) << l.chemin.toStdString();
    const auto diff = diffReel(depot, *statut, lignes.value(QStringLiteral("commun.txt")));
    ASSERT_TRUE(diff);
    EXPECT_GT(diff->ajouts(), 0);
}

// Without any commit, "git diff HEAD" fails and the work tree is compared with the index.
TEST(PorcelainGit, DiffOfARepositoryWithoutCommits)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("premier.txt"), "un\n");
    depot.git({QStringLiteral("add"), QStringLiteral("premier.txt")});
    depot.ecrire(QStringLiteral("premier.txt"), "un\ndeux\n");
    const auto statut = statutReel(depot, QStringLiteral("~/depot"));
    ASSERT_TRUE(statut);
    ASSERT_EQ(statut->lignes.size(), 1);
    EXPECT_EQ(statut->lignes.first().codes, QStringLiteral("AM"));
    const auto diff = diffReel(depot, *statut, statut->lignes.first());
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->ajouts(), 1);
    EXPECT_EQ(diff->hunks.first().lignes.last().texte, QStringLiteral("deux"));
}
