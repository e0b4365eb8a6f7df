#include "files/ArbreTouche.h"
#include "files/DatationTouches.h"

#include "support/EnFrancais.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QDateTime t(int minute) { return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC); }

ToucheFichier touche(const QString &chemin, NatureTouche nature, std::optional<qint64> ajouts = {},
                     std::optional<QDateTime> date = {}, std::optional<qint64> tour = {})
{
    return {.chemin = chemin, .nature = nature, .ajouts = ajouts, .retraits = {}, .date = date, .tour = tour};
}

// "nom[/]" per row, children indented, the shape a reader of the window sees.
QString forme(const QList<NoeudTouche> &noeuds, int profondeur = 0)
{
    QString s;
    for (const NoeudTouche &n : noeuds) {
        s += QString(profondeur * 2, u' ') + n.nom + (n.dossier ? "/" : "") + u'\n';
        s += forme(n.enfants, profondeur + 1);
    }
    return s;
}

} // namespace

TEST(ArbreTouche, FoldsPathsIntoRowsUnderTheRoot)
{
    const struct {
        const char *nom;
        QString racine;
        QList<ToucheFichier> touches;
        QString attendu;
    } cas[] = {
        {"folder chain folds", "/p/app",
         {touche("src/app/a.cpp", NatureTouche::modifie), touche("/p/app/src/app/b.cpp", NatureTouche::modifie)},
         "src/app/\n  a.cpp\n  b.cpp\n"},
        {"a folder with one file stays a folder", "/p/app", {touche("src/main.cpp", NatureTouche::modifie)},
         "src/\n  main.cpp\n"},
        {"root / hangs everything from the top", "/",
         {touche("/Users/a/x.txt", NatureTouche::modifie)}, "Users/a/\n  x.txt\n"},
        {"outside, beside and the root itself go last to ailleurs", "/p/app",
         {touche("/p/app2/x", NatureTouche::modifie, {}, t(9)), touche("/p/app", NatureTouche::modifie),
          touche("b.cpp", NatureTouche::modifie, {}, t(1))},
         "b.cpp\nailleurs/\n  /p/app2/x\n  /p/app\n"},
        {"a file that is also a folder shows as the folder", "/r",
         {touche("a", NatureTouche::modifie), touche("a/b", NatureTouche::modifie)}, "a/\n  b\n"},
        {"dated first, newest first, then names in code-point order", "/r",
         {touche("b", NatureTouche::modifie), touche("a", NatureTouche::modifie), touche("B", NatureTouche::modifie),
          touche("old", NatureTouche::modifie, {}, t(1)), touche("new", NatureTouche::modifie, {}, t(5)),
          touche("same2", NatureTouche::modifie, {}, t(3)), touche("same1", NatureTouche::modifie, {}, t(3))},
         "new\nsame1\nsame2\nold\nB\na\nb\n"},
        {"dot and doubled slashes name one file", "/r",
         {touche("./x//y.txt", NatureTouche::modifie), touche("/r/x/y.txt", NatureTouche::modifie)}, "x/\n  y.txt\n"},
    };
    for (const auto &c : cas) {
        const ArbreTouche arbre = ArbreTouche::plier(c.racine, c.touches, true);
        ASSERT_FALSE(arbre.sections.isEmpty()) << c.nom;
        EXPECT_EQ(forme(arbre.sections.first().noeuds), c.attendu) << c.nom;
    }
}

TEST(ArbreTouche, PathsCarriedByRowsAndFolderSums)
{
    const ArbreTouche arbre = ArbreTouche::plier(
        "/p/app/",
        {touche("src/a.cpp", NatureTouche::modifie, 3, t(2), 1), touche("src/b.cpp", NatureTouche::cree, {}, t(7), 4),
         touche("/q/z", NatureTouche::modifie, 2)},
        false);
    EXPECT_EQ(arbre.racine, "/p/app");
    const QList<NoeudTouche> &hauts = arbre.sections.at(0).noeuds;
    ASSERT_EQ(hauts.size(), 2);
    const NoeudTouche &src = hauts.at(0);
    EXPECT_EQ(src.chemin, "src");
    EXPECT_EQ(src.ajouts, 3) << "one child counted, one without counts";
    EXPECT_EQ(src.retraits, std::nullopt);
    EXPECT_EQ(src.date, t(7));
    EXPECT_EQ(src.tour, 4);
    EXPECT_EQ(src.nature, std::nullopt);
    EXPECT_EQ(src.enfants.at(0).chemin, "src/b.cpp");
    const NoeudTouche &ailleurs = hauts.at(1);
    EXPECT_EQ(ailleurs.nom, "ailleurs");
    EXPECT_EQ(ailleurs.chemin, "");
    EXPECT_EQ(ailleurs.enfants.at(0).chemin, "/q/z");
    EXPECT_EQ(ailleurs.ajouts, 2);
    EXPECT_EQ(arbre.sections.at(0).compte, 3);
}

TEST(ArbreTouche, RecordsOfOnePathMergeAndReadsFollowTheSources)
{
    // Read, then changed with 5 lines, then read again without counts: one changed file.
    const auto condense = ArbreTouche::condenser({touche("a", NatureTouche::lu, {}, t(1)),
                                                  touche("a", NatureTouche::modifie, 5, t(3)),
                                                  touche("", NatureTouche::modifie),
                                                  touche("a", NatureTouche::lu, {}, t(2), 2),
                                                  touche("c", NatureTouche::cree), touche("c", NatureTouche::modifie)});
    ASSERT_EQ(condense.size(), 2);
    EXPECT_EQ(condense.at(0), touche("a", NatureTouche::modifie, 5, t(3), 2));
    EXPECT_EQ(condense.at(1).nature, NatureTouche::cree);

    const SourceTouches git{.racine = "/r",
                            .touches = {touche("m", NatureTouche::modifie), touche("n", NatureTouche::cree),
                                        touche("l", NatureTouche::lu)},
                            .saitLire = false};
    const SourceTouches journal{.racine = "/ignoree", .touches = {touche("l2", NatureTouche::lu)}, .saitLire = true};

    const ArbreTouche sansLecture = ArbreTouche::fusionner({git});
    EXPECT_EQ(sansLecture.racine, "/r");
    EXPECT_EQ(sansLecture.sections.size(), 1);
    EXPECT_EQ(sansLecture.lus, 0);

    const ArbreTouche avec = ArbreTouche::fusionner({git, journal});
    ASSERT_EQ(avec.sections.size(), 2);
    EXPECT_EQ(avec.sections.at(1).genre, SectionArbre::lu);
    EXPECT_EQ(avec.sections.at(1).compte, 2);
    EXPECT_EQ(avec.lus, 2);

    const ArbreTouche vide = ArbreTouche::fusionner({});
    EXPECT_EQ(vide, ArbreTouche{});
}

TEST(ArbreTouche, HeadlineCountsWhatIsShown)
{
    wxtest::EnFrancais francais;
    const auto n = [](int combien, NatureTouche nature) {
        QList<ToucheFichier> l;
        for (int i = 0; i < combien; ++i)
            l.append(touche(QString("%1%2").arg(toRaw(nature)).arg(i), nature));
        return l;
    };
    const struct {
        QList<ToucheFichier> touches;
        bool saitLire;
        QString attendu;
    } cas[] = {
        {n(3, NatureTouche::modifie) + n(1, NatureTouche::cree) + n(2, NatureTouche::lu), true,
         "3 modifiés · 1 neuf · 2 lus"},
        {n(1, NatureTouche::modifie) + n(2, NatureTouche::cree) + n(1, NatureTouche::lu), true, "1 modifié · 2 neufs · 1 lu"},
        {n(2, NatureTouche::lu), false, ""},
        {{}, true, ""},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ArbreTouche::plier("/r", c.touches, c.saitLire).chapeau(), c.attendu);
}

TEST(ArbreTouche, RelativeToTheRoot)
{
    const struct {
        const char *chemin;
        const char *racine;
        std::optional<QString> attendu;
    } cas[] = {
        {"/p/app/src/x.swift", "/p/app", "src/x.swift"},
        {"src/x.swift", "/p/app", "src/x.swift"},
        {"/q/x", "/p/app", std::nullopt},
        {"/p/app", "/p/app", std::nullopt},
        {"/p/app2/x", "/p/app", std::nullopt},
        {"/etc/hosts", "", "etc/hosts"},
        {"/p/app/./src//x", "/p/app", "src/x"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ArbreTouche::relatif(c.chemin, c.racine), c.attendu) << c.chemin;
}

TEST(DatationTouches, DateOfAFileOnDisk)
{
    QTemporaryDir d;
    QFile f(d.filePath("a"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(DatationTouches::mtimeSurDisque(d.filePath("a")).has_value());
    EXPECT_FALSE(DatationTouches::mtimeSurDisque(d.filePath("absent")).has_value());
    EXPECT_FALSE(DatationTouches::mtimeSurDisque("").has_value());
}

TEST(ArbreTouche, HeadlineInEnglish)
{
    const std::optional<AppLanguage> avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    const ArbreTouche arbre = ArbreTouche::plier(
        "/r", {touche("a", NatureTouche::modifie), touche("b", NatureTouche::cree), touche("c", NatureTouche::lu)}, true);
    EXPECT_EQ(arbre.chapeau(), "1 modified · 1 new · 1 read");
    Langue::setOverride(avant);
}
