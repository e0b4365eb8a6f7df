#include "kit/git/DiffUnifie.h"
#include "kit/git/DecitageGit.h"

#include "DepotTemporaire.h"
#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

void PrintTo(const LigneDiff &l, std::ostream *os)
{
    *os << '{' << toRaw(l.genre).toStdString() << ' ' << (l.ancien ? std::to_string(*l.ancien) : "-") << '/'
        << (l.nouveau ? std::to_string(*l.nouveau) : "-") << " \"" << l.texte.toStdString() << "\"}";
}

namespace {

const QString moins = QString(QChar(0x2212));

LigneDiff ligne(GenreLigneDiff genre, std::optional<qint64> ancien, std::optional<qint64> nouveau,
                const char *texte)
{
    return {.genre = genre, .ancien = ancien, .nouveau = nouveau, .texte = QString::fromUtf8(texte)};
}

const auto ctx = GenreLigneDiff::contexte;
const auto plus = GenreLigneDiff::ajout;
const auto retrait = GenreLigneDiff::retrait;

} // namespace

TEST(DiffUnifie, TextWithoutAGitFileHeaderYieldsNothing)
{
    EXPECT_TRUE(DiffUnifie::lire(QString()).isEmpty());
    EXPECT_EQ(DiffUnifie::lireUn(QString()), std::nullopt);
    // A plain diff tool's output has no "diff --git " line.
    EXPECT_EQ(DiffUnifie::lireUn(QStringLiteral("--- x\n+++ y\n@@ -1 +1 @@\n-a\n+b\n")), std::nullopt);
}

TEST(DiffUnifie, NumbersEveryLineOfAHunk)
{
    const auto f = DiffUnifie::lireUn(QStringLiteral("preamble ignored\n"
                                                     "diff --git a/x b/x\n"
                                                     "index 1..2 100644\n"
                                                     "--- a/x\n"
                                                     "+++ b/x\n"
                                                     "@@ -10,3 +10,4 @@ int main()\n"
                                                     " a\n"
                                                     "-b\n"
                                                     "\\ No newline at end of file\n"
                                                     "+c\n"
                                                     "+d\n"
                                                     " e\n"
                                                     "\n"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->genre, GenreFichierDiff::modifie);
    EXPECT_EQ(f->chemin(), QStringLiteral("x"));
    ASSERT_EQ(f->hunks.size(), 1);
    const HunkDiff &h = f->hunks.first();
    EXPECT_EQ(h.section, QStringLiteral("int main()"));
    EXPECT_EQ(h.entete(), QStringLiteral("@@ -10,3 +10,4 @@ int main()"));
    // The empty line after the hunk's counts are used up is not a context line.
    EXPECT_EQ(h.lignes, (QList<LigneDiff>{ligne(ctx, 10, 10, "a"), ligne(retrait, 11, {}, "b"),
                                          ligne(plus, {}, 11, "c"), ligne(plus, {}, 12, "d"),
                                          ligne(ctx, 12, 13, "e")}));
    EXPECT_EQ(f->ajouts(), 2);
    EXPECT_EQ(f->retraits(), 1);
    EXPECT_EQ(h.lignes.at(1).ancrage(), (AncrageLigne{.ligne = 11, .cote = CoteLigne::ancienne}));
    EXPECT_EQ(h.lignes.at(0).ancrage(), (AncrageLigne{.ligne = 10, .cote = CoteLigne::nouvelle}));
    EXPECT_EQ(LigneDiff{}.ancrage(), std::nullopt);

    // Inside the counts, an empty line is context with empty text; a foreign line ends the hunk early.
    const auto g = DiffUnifie::lireUn(QStringLiteral("diff --git a/y b/y\n@@ -1,3 +1,3 @@\n\nfin\n a\n"));
    ASSERT_TRUE(g);
    ASSERT_EQ(g->hunks.size(), 1);
    EXPECT_EQ(g->hunks.first().lignes, (QList<LigneDiff>{ligne(ctx, 1, 1, "")}));
}

TEST(DiffUnifie, HeaderLinesSetTheFileKind)
{
    const struct {
        const char *nom;
        const char *texte;
        GenreFichierDiff genre;
        const char *ancien;
        const char *nouveau;
        bool vide;
    } cas[] = {
        {"new", "diff --git a/x b/x\nnew file mode 100644\n--- /dev/null\n+++ b/x\n@@ -0,0 +1,2 @@\n+1\n+2\n",
         GenreFichierDiff::cree, "x", "x", false},
        {"deleted",
         "diff --git a/x b/x\ndeleted file mode 100644\n--- a/x\n+++ /dev/null\n@@ -1 +0,0 @@\n-1\n",
         GenreFichierDiff::supprime, "x", "x", false},
        {"rename", "diff --git a/old b/new\nsimilarity index 100%\nrename from old\nrename to new\n",
         GenreFichierDiff::renomme, "old", "new", true},
        {"binary",
         "diff --git a/p.png b/p.png\nnew file mode 100644\nBinary files /dev/null and b/p.png differ\n",
         GenreFichierDiff::binaire, "p.png", "p.png", true},
        {"mode", "diff --git a/s b/s\nold mode 100644\nnew mode 100755\n", GenreFichierDiff::modifie, "s",
         "s", true},
        {"spaces", "diff --git a/my dir/a b.txt b/my dir/a b.txt\n", GenreFichierDiff::modifie,
         "my dir/a b.txt", "my dir/a b.txt", true},
        {"quoted", "diff --git \"a/\\303\\251t\\303\\251\" \"b/\\303\\251t\\303\\251\"\n",
         GenreFichierDiff::modifie, "été", "été", true},
    };
    for (const auto &c : cas) {
        const auto f = DiffUnifie::lireUn(QString::fromUtf8(c.texte));
        ASSERT_TRUE(f) << c.nom;
        EXPECT_EQ(f->genre, c.genre) << c.nom;
        EXPECT_EQ(f->ancien, QString::fromUtf8(c.ancien)) << c.nom;
        EXPECT_EQ(f->nouveau, QString::fromUtf8(c.nouveau)) << c.nom;
        EXPECT_EQ(f->vide(), c.vide) << c.nom;
    }
    const auto neuf = DiffUnifie::lireUn(QString::fromUtf8(cas[0].texte));
    EXPECT_EQ(neuf->hunks.first().lignes,
              (QList<LigneDiff>{ligne(plus, {}, 1, "1"), ligne(plus, {}, 2, "2")}));
}

TEST(DiffUnifie, HunkHeadersAndRanges)
{
    using E = DiffUnifie::EnteteHunk;
    const struct {
        const char *ligne;
        std::optional<E> attendu;
    } cas[] = {
        {"@@ -3 +3 @@ fn x()", E{3, 1, 3, 1, QStringLiteral("fn x()")}},
        {"@@ -0,0 +1,2 @@", E{0, 0, 1, 2, QString()}},
        {"@@  -1,x   +2,,5  @@  s ", E{1, 1, 2, 5, QStringLiteral("s")}},
        {"@@ -1 +1", std::nullopt},
        {"@@ +1 -1 @@", std::nullopt},
        {"@@ -1 @@", std::nullopt},
        {"@@@ -1 +1 @@@", std::nullopt},
        {"@@ -a +1 @@", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(DiffUnifie::enteteHunk(QString::fromUtf8(c.ligne)), c.attendu) << c.ligne;
    EXPECT_EQ(DiffUnifie::plage(QStringLiteral("-3"), u'-'), (DiffUnifie::Plage{3, 1}));
    EXPECT_EQ(DiffUnifie::plage(QStringLiteral("+0,0"), u'+'), (DiffUnifie::Plage{0, 0}));
    EXPECT_EQ(DiffUnifie::plage(QStringLiteral("-,"), u'-'), std::nullopt);
    EXPECT_EQ(DiffUnifie::plage(QString(), u'-'), std::nullopt);
    const HunkDiff court{.ancienDebut = 3,
                         .ancienCompte = 1,
                         .nouveauDebut = 3,
                         .nouveauCompte = 1,
                         .section = {},
                         .lignes = {}};
    EXPECT_EQ(court.entete(), QStringLiteral("@@ -3,1 +3,1 @@"));

    // A header that says nothing changes adds an empty hunk; an unreadable one adds none.
    const auto f =
        DiffUnifie::lireUn(QStringLiteral("diff --git a/x b/x\n@@ -1,0 +1,0 @@\n@@ nope @@\n+z\n"));
    ASSERT_TRUE(f);
    ASSERT_EQ(f->hunks.size(), 1);
    EXPECT_TRUE(f->hunks.first().lignes.isEmpty());
}

TEST(DiffUnifie, HugeHeaderNumbersDoNotWrap)
{
    const auto f = DiffUnifie::lireUn(
        QStringLiteral("diff --git a/x b/x\n@@ -9223372036854775807,2 +9223372036854775807,2 @@\n a\n b\n"));
    ASSERT_TRUE(f);
    for (const auto &l : f->hunks.first().lignes) {
        EXPECT_GT(*l.ancien, 0);
        EXPECT_GT(*l.nouveau, 0);
    }
}

TEST(DecitageGit, DecodesQuotedPaths)
{
    const struct {
        const char *cite;
        const char *plat;
    } cas[] = {
        {"plain/path.txt", "plain/path.txt"},
        {"  spaced  ", "spaced"},
        {"\"", "\""},
        {"\"a\\tb\"", "a\tb"},
        {"\"a\\nb\"", "a\nb"},
        {"\"a\\rb\"", "a\rb"},
        {"\"q\\\"q\"", "q\"q"},
        {"\"back\\\\slash\"", "back\\slash"},
        {"\"\\101\"", "A"},
        {"\"\\400\"", "400"},
        {"\"\\8\"", "8"},
        {"\"\\12\"", "12"},
        {"\"end\\\"", "end\\"},
        {"\"\\303\\251t\\303\\251\"", "été"},
        {"\"\\303\"", "\xEF\xBF\xBD"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(DecitageGit::deciter(QString::fromUtf8(c.cite)), QString::fromUtf8(c.plat)) << c.cite;
    EXPECT_EQ(DecitageGit::valeurOctale('3', '7', '7'), 255);
    EXPECT_EQ(DecitageGit::valeurOctale('4', '0', '0'), std::nullopt);
    EXPECT_EQ(DecitageGit::valeurOctale('1', '8', '0'), std::nullopt);
}

TEST(DiffUnifie, SignsAndRawValues)
{
    EXPECT_EQ(signe(GenreLigneDiff::retrait), moins);
    EXPECT_EQ(signe(GenreLigneDiff::retrait).toUtf8().size(), 3);
    EXPECT_EQ(signe(GenreLigneDiff::contexte), QStringLiteral(" "));
    EXPECT_EQ(signe(GenreLigneDiff::ajout), QStringLiteral("+"));
    for (auto g : {GenreFichierDiff::modifie, GenreFichierDiff::cree, GenreFichierDiff::supprime,
                   GenreFichierDiff::renomme, GenreFichierDiff::binaire})
        EXPECT_EQ(fromRaw<GenreFichierDiff>(toRaw(g)), g);
    EXPECT_EQ(toRaw(GenreFichierDiff::cree), QStringLiteral("créé"));
    EXPECT_EQ(fromRaw<GenreFichierDiff>(QStringLiteral("cree")), std::nullopt);
    EXPECT_EQ(fromRaw<CoteLigne>(QStringLiteral("ancienne")), CoteLigne::ancienne);
    EXPECT_EQ(fromRaw<GenreLigneDiff>(QStringLiteral("retrait")), GenreLigneDiff::retrait);
    EXPECT_EQ(fromRaw<GenreLigneDiff>(QStringLiteral("Retrait")), std::nullopt);
}

// What git itself prints, for every kind of change at once.
TEST(DiffUnifie, ReadsWhatRealGitPrints)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("garde.txt"), "un\ndeux\ntrois\nquatre\ncinq\nsix\nsept\nhuit\n");
    depot.ecrire(QStringLiteral("parti.txt"), "adieu\n");
    depot.ecrire(QStringLiteral("ancien nom.txt"), "contenu stable\nsur plusieurs\nlignes\n");
    depot.ecrire(QStringLiteral("script.sh"), "echo\n");
    depot.valider();

    depot.ecrire(QStringLiteral("garde.txt"), "un\ndeux\nTROIS\nquatre\ncinq\nsix\nsept\nhuit\nneuf");
    QFile::remove(depot.racine + QStringLiteral("/parti.txt"));
    QDir(depot.racine).mkdir(QStringLiteral("dossier"));
    QFile::rename(depot.racine + QStringLiteral("/ancien nom.txt"),
                  depot.racine + QStringLiteral("/dossier/nouveau nom.txt"));
    QFile(depot.racine + QStringLiteral("/script.sh"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    depot.ecrire(QStringLiteral("été.md"), "bonjour\n");
    depot.ecrire(QStringLiteral("image.bin"), QByteArray("\x00\x01\x02", 3));
    depot.git({QStringLiteral("add"), QStringLiteral("-A")});

    const auto fichiers = DiffUnifie::lire(
        depot.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("-M")}));
    QMap<QString, FichierDiff> parChemin;
    for (const auto &f : fichiers)
        parChemin.insert(f.chemin(), f);
    ASSERT_EQ(parChemin.size(), 6) << parChemin.keys().join(u',').toStdString();

    const FichierDiff &garde = parChemin.value(QStringLiteral("garde.txt"));
    EXPECT_EQ(garde.genre, GenreFichierDiff::modifie);
    EXPECT_EQ(garde.ajouts(), 2);
    EXPECT_EQ(garde.retraits(), 1);
    ASSERT_EQ(garde.hunks.size(), 1);
    EXPECT_EQ(garde.hunks.first().lignes.last(), ligne(plus, {}, 9, "neuf"));

    EXPECT_EQ(parChemin.value(QStringLiteral("parti.txt")).genre, GenreFichierDiff::supprime);
    const FichierDiff &renomme = parChemin.value(QStringLiteral("dossier/nouveau nom.txt"));
    EXPECT_EQ(renomme.genre, GenreFichierDiff::renomme);
    EXPECT_EQ(renomme.ancien, QStringLiteral("ancien nom.txt"));
    EXPECT_TRUE(renomme.vide());
    EXPECT_EQ(parChemin.value(QStringLiteral("script.sh")).genre, GenreFichierDiff::modifie);
    EXPECT_TRUE(parChemin.value(QStringLiteral("script.sh")).vide());
    const FichierDiff &accent = parChemin.value(QStringLiteral("été.md"));
    EXPECT_EQ(accent.genre, GenreFichierDiff::cree);
    EXPECT_EQ(accent.ancien, QStringLiteral("été.md"));
    EXPECT_EQ(parChemin.value(QStringLiteral("image.bin")).genre, GenreFichierDiff::binaire);
}
