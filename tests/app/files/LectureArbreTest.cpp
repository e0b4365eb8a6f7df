#include "files/ArbreDisque.h"
#include "files/LectureArbre.h"

#include "support/EnFrancais.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

FichierCandidat candidat(const QString &chemin, NatureTouche nature, std::optional<qint64> ajouts = {},
                         std::optional<qint64> retraits = {})
{
    return {.chemin = chemin, .nature = nature, .ajouts = ajouts, .retraits = retraits};
}

QStringList noms(const QList<EntreeDisque> &entrees)
{
    QStringList l;
    for (const EntreeDisque &e : entrees)
        l.append(e.nom + (e.dossier ? "/" : ""));
    return l;
}

} // namespace

TEST(HeuristiqueOeil, TestAndProductionFiles)
{
    for (const char *p : {"Tests/AppTests.swift", "foo/Test.swift", "test_utils.py", "src/app.test.ts",
                          "web/button.spec.js", "pkg/__tests__/a.js", "test/fixtures.rb", "spec/models/user_spec.rb",
                          "src/latest.swift", "src/test_db.py"})
        EXPECT_TRUE(HeuristiqueOeil::estTest(p)) << p;
    for (const char *p : {"testing/x.c", "contest/a.c", "src/attest.c"})
        EXPECT_FALSE(HeuristiqueOeil::estTest(p)) << p;
    for (const char *p : {"Sources/App/main.swift", "src/a.c", "/home/u/proj/lib/x.py", "packages/core/index.ts",
                          "myproj/app/models.py"})
        EXPECT_TRUE(HeuristiqueOeil::estProduction(p)) << p;
    for (const char *p : {"webapp/index.js", "docs/src.md", "tools/build.sh", "src/test_db.py"})
        EXPECT_FALSE(HeuristiqueOeil::estProduction(p)) << p;
}

TEST(HeuristiqueOeil, ReasonsOfOneFile)
{
    using R = RaisonOeil;
    const QSet<QString> vus{"src/vu.c"};
    const struct {
        FichierCandidat c;
        QList<RaisonOeil> attendu;
    } cas[] = {
        {candidat("docs/x.md", NatureTouche::modifie, 20, 19), {}},
        {candidat("docs/x.md", NatureTouche::modifie, 20, 20), {R::grosDiff}},
        {candidat("src/a.c", NatureTouche::lu, 500, 0), {}},
        {candidat("src/vu.c", NatureTouche::modifie, 10), {}},
        {candidat("src/vu.c", NatureTouche::modifie, 45), {R::grosDiff}},
        {candidat("src/neuf.c", NatureTouche::modifie), {R::premierPassageProd}},
        {candidat("src/neuf.c", NatureTouche::modifie, 40), {R::grosDiff, R::premierPassageProd}},
        {candidat("docs/guide.md", NatureTouche::cree), {R::creeNonTest}},
        {candidat("tests/a_test.go", NatureTouche::cree, 39), {}},
        {candidat("tests/a_test.go", NatureTouche::cree, 40), {R::grosDiff}},
    };
    for (const auto &c : cas)
        EXPECT_EQ(HeuristiqueOeil::raisons(c.c, vus), c.attendu) << c.c.chemin.toStdString();
}

TEST(HeuristiqueOeil, MarksBestFirst)
{
    const QList<FichierCandidat> candidats{
        candidat("docs/zero.md", NatureTouche::cree),          candidat("docs/b45.md", NatureTouche::modifie, 45),
        candidat("src/deux45.c", NatureTouche::modifie, 40, 5), candidat("docs/cent.md", NatureTouche::modifie, 100, 20),
        candidat("b/x", NatureTouche::cree),                    candidat("a/x", NatureTouche::cree),
        candidat("B", NatureTouche::cree),                      candidat("lu", NatureTouche::lu, 900),
    };
    QStringList ordre;
    for (const MarqueurOeil &m : HeuristiqueOeil::yeux(candidats, {}, -1))
        ordre.append(m.chemin);
    EXPECT_EQ(ordre, (QStringList{"docs/cent.md", "src/deux45.c", "docs/b45.md", "B", "a/x", "b/x", "docs/zero.md"}));
    EXPECT_TRUE(HeuristiqueOeil::yeux(candidats, {}, 0).isEmpty());
    EXPECT_EQ(HeuristiqueOeil::yeux(candidats, {}, 5).size(), 5);
    EXPECT_EQ(HeuristiqueOeil::chemins(HeuristiqueOeil::yeux(candidats, {}, 5)).value("src/deux45.c").lignes, 45);
}

TEST(HeuristiqueOeil, ExplanationAndHeaderLine)
{
    wxtest::EnFrancais francais;
    const MarqueurOeil m{"a", {RaisonOeil::grosDiff, RaisonOeil::creeNonTest}, 52};
    EXPECT_EQ(m.explication(), "52 lignes changées — ça ne se relit pas en passant. Fichier créé hors tests : une "
                               "décision que personne n'a encore relue.");

    const QDateTime maintenant = QDateTime::fromSecsSinceEpoch(10000);
    EXPECT_EQ(ChapeauFichiers::minutes(maintenant.addSecs(-59), maintenant), 0);
    EXPECT_EQ(ChapeauFichiers::minutes(maintenant.addSecs(-600), maintenant), 10);
    EXPECT_EQ(ChapeauFichiers::minutes(maintenant.addSecs(5), maintenant), std::nullopt);
    EXPECT_EQ(ChapeauFichiers::texte(std::nullopt, maintenant.addSecs(-59), maintenant, 2),
              "depuis 0 min · 2 à lire de près");
    const ArbreTouche arbre = ArbreTouche::plier("/r", {{"a", NatureTouche::modifie, {}, {}, {}, {}}}, false);
    EXPECT_EQ(ChapeauFichiers::texte(arbre, std::nullopt, maintenant, 0), "1 modifié");
    EXPECT_EQ(ChapeauFichiers::texte(std::nullopt, std::nullopt, maintenant, 0), "");
}

TEST(LectureArbre, LeavesTurnsAndAbsolutePaths)
{
    const ArbreTouche arbre = ArbreTouche::plier(
        "/p", {{"src/a", NatureTouche::modifie, 1, {}, {}, 1}, {"src/b", NatureTouche::cree, {}, {}, {}, 3},
               {"c", NatureTouche::modifie, {}, {}, {}, 2}, {"d", NatureTouche::modifie, {}, {}, {}, {}},
               {"e", NatureTouche::lu, {}, {}, {}, 3}},
        true);
    QStringList feuilles;
    for (const FichierCandidat &c : LectureArbre::candidats(arbre))
        feuilles.append(c.chemin);
    EXPECT_EQ(feuilles, (QStringList{"c", "d", "src/a", "src/b", "e"}));

    QList<std::pair<qint64, QStringList>> tours;
    for (const GroupeTour &g : LectureArbre::parTour(arbre)) {
        QStringList f;
        for (const NoeudTouche &n : g.fichiers)
            f.append(n.chemin);
        tours.append({g.tour, f});
    }
    EXPECT_EQ(tours, (QList<std::pair<qint64, QStringList>>{{3, {"src/b", "e"}}, {2, {"c"}}, {1, {"src/a"}}}));
    EXPECT_TRUE(LectureArbre::aDesTours(arbre));
    EXPECT_FALSE(LectureArbre::aDesTours(std::nullopt));
    EXPECT_FALSE(LectureArbre::aDesTours(ArbreTouche::plier("/p", {{"x", NatureTouche::modifie, {}, {}, {}, {}}}, true)));

    EXPECT_EQ(LectureArbre::absolu("/etc/hosts", "/p"), "/etc/hosts");
    EXPECT_EQ(LectureArbre::absolu("a/b", ""), "a/b");
    EXPECT_EQ(LectureArbre::absolu("a/b", "/p"), "/p/a/b");
}

TEST(ArbreDisque, OneLevelWithoutTheNoiseInBrowserOrder)
{
    QTemporaryDir d;
    const QString r = d.path();
    for (const char *dossier : {"node_modules", ".git", "Sources", "__pycache__", "DerivedData", "Node_Modules", "cible"})
        QDir(r).mkpath(dossier);
    for (const char *f : {".env", "README.md", "file10.txt", "file2.txt", "File1.txt", "-tiret", "ligne\nneuve"})
        wxtest::ecrireFichier(r + "/" + f, "x");
    QFile::link(r + "/cible", r + "/lien");
    QFile::link(r + "/absent", r + "/mort");
    QStringList liste = noms(ArbreDisque::lister(r, 400));
    // Names a shell would misread are listed like the others.
    EXPECT_EQ(liste.removeAll("-tiret"), 1);
    EXPECT_EQ(liste.removeAll("ligne\nneuve"), 1);
    EXPECT_EQ(liste, (QStringList{"cible/", "lien/", "Node_Modules/", "Sources/", "File1.txt", "file2.txt", "file10.txt",
                                  "README.md"}));
    EXPECT_EQ(ArbreDisque::lister(r, 400).first().chemin, r + "/cible");
    EXPECT_TRUE(ArbreDisque::lister(r + "/absent", 400).isEmpty());
    EXPECT_TRUE(ArbreDisque::lister(r + "/README.md", 400).isEmpty());

    QTemporaryDir grand;
    for (int i = 0; i < 1000; ++i) {
        if (i % 10 == 0)
            QDir(grand.path()).mkdir(QString("d%1").arg(i));
        else
            wxtest::ecrireFichier(grand.filePath(QString("f%1").arg(i)), "");
    }
    const auto beaucoup = ArbreDisque::lister(grand.path(), 400);
    EXPECT_EQ(beaucoup.size(), 400);
    EXPECT_EQ(ArbreDisque::trier(beaucoup), beaucoup);
}
