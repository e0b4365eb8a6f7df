#include "mainwindow/SurfaceFusion.h"

#include <gtest/gtest.h>

namespace {

using namespace EffetsSurface;
using SurfaceFusion::Transition;

Appeau appeau(const QString &phrase, bool actif = true)
{
    return Appeau{phrase, QString(), ActionsAppeau::Simple::consigne, actif, false, CategorieAppeau::voix};
}

QList<Appeau> cinq() { return {appeau("a"), appeau("b"), appeau("c"), appeau("d"), appeau("e")}; }

EtatSurface etat(QString texte, bool deplie = false, std::optional<int> surligne = {}, bool replie = false,
                 std::optional<Appeau> survole = {})
{
    EtatSurface e;
    e.texte = texte;
    e.deplie = deplie;
    e.surligne = surligne;
    e.replie = replie;
    e.survole = survole;
    return e;
}

TEST(EtatSurface, WhenTheListShows)
{
    struct Cas {
        EtatSurface etat;
        int n;
        bool montre;
    };
    const QList<Cas> cas{
        {etat("", true), 0, false},       // nothing to show, even unfolded
        {etat("abc", false, {}, true), 3, false}, // folded away
        {etat("", true), 3, true},
        {etat(" \t"), 3, false},          // only blanks
        {etat(" x "), 3, true},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.etat.montreSuggestions(c.n), c.montre) << c.etat.texte.toStdString();
}

TEST(SurfaceFusion, EscapeFoldsThenClearsThenPassesOn)
{
    EtatSurface e = etat("ouvrir", true, 2);
    e.toutMontrer = true;
    auto [un, e1] = SurfaceFusion::echap(e, 4);
    EXPECT_EQ(e1, EffetSurface(EffetsSurface::Simple::fermerSuggestions));
    EXPECT_EQ(un, etat("ouvrir", false, {}, true));
    auto [deux, e2] = SurfaceFusion::echap(un, 4);
    EXPECT_EQ(e2, EffetSurface(EffetsSurface::Simple::viderTexte));
    EXPECT_EQ(deux, EtatSurface{});
    auto [trois, e3] = SurfaceFusion::echap(deux, 4);
    EXPECT_EQ(e3, EffetSurface(EffetsSurface::Simple::rien));
    EXPECT_EQ(trois, deux);
    // Spaces count as text to clear when the list is not shown.
    EXPECT_EQ(SurfaceFusion::echap(etat("  "), 4).second, EffetSurface(EffetsSurface::Simple::viderTexte));
}

TEST(SurfaceFusion, ReturnRunsTheHighlightThenTheHoverThenSubmits)
{
    const auto s = cinq();
    struct Cas {
        const char *nom;
        EtatSurface etat;
        EffetSurface effet;
    };
    const QList<Cas> cas{
        {"highlight wins over hover", etat("x", false, 2, false, s[0]), Executer{s[2]}},
        {"hover alone", etat("x", false, {}, false, s[1]), Executer{s[1]}},
        {"stale highlight falls back to hover", etat("x", false, 9, false, s[3]), Executer{s[3]}},
        {"hover not in the list", etat(" texte \n", false, {}, false, appeau("z")), Soumettre{"texte"}},
        {"blank", etat("  "), EffetsSurface::Simple::rien},
    };
    for (const auto &c : cas) {
        const auto [apres, effet] = SurfaceFusion::entree(c.etat, s);
        EXPECT_EQ(effet, c.effet) << c.nom;
        EXPECT_EQ(apres, estRien(effet) ? c.etat : EtatSurface{}) << c.nom;
    }
}

TEST(SurfaceFusion, ArrowsWalkTheSuggestions)
{
    // Up from the field enters at the last suggestion and climbs back to the field.
    EtatSurface e = etat("x", false, {}, true);
    QList<std::optional<int>> vus;
    for (int i = 0; i < 6; ++i) {
        auto [suivant, effet] = SurfaceFusion::haut(e, 5);
        EXPECT_EQ(effet, EffetSurface(Surligner{suivant.surligne}));
        EXPECT_FALSE(suivant.replie);
        vus.append(suivant.surligne);
        e = suivant;
    }
    EXPECT_EQ(vus, (QList<std::optional<int>>{4, 3, 2, 1, 0, std::nullopt}));
    EXPECT_EQ(SurfaceFusion::haut(etat("x"), 0).second, EffetSurface(EffetsSurface::Simple::rien));
    // An out-of-range index simply decreases.
    EXPECT_EQ(SurfaceFusion::haut(etat("x", false, 9), 5).first.surligne, 8);

    EXPECT_EQ(SurfaceFusion::bas(etat("x", false, 1), 5).first.surligne, 2);
    EXPECT_EQ(SurfaceFusion::bas(etat("x", false, 4), 5).first.surligne, std::nullopt);
    // From the field, down changes nothing and is not taken, with suggestions or none.
    for (int nb : {5, 0}) {
        const EtatSurface replie = etat("x", false, {}, true);
        EXPECT_EQ(SurfaceFusion::bas(replie, nb),
                  std::pair(replie, EffetSurface(EffetsSurface::Simple::rien)))
            << nb;
    }
}

TEST(SurfaceFusion, TabCompletesTheRetainedSuggestion)
{
    const auto s = cinq();
    auto [apres, effet] = SurfaceFusion::tab(etat("x", false, {}, true, s[3]), s);
    EXPECT_EQ(effet, EffetSurface(Completer{"a"})); // the first, whatever the pointer rests on
    EXPECT_EQ(apres.texte, QStringLiteral("a"));
    EXPECT_EQ(apres.surligne, 0);
    EXPECT_FALSE(apres.replie);
    EXPECT_EQ(SurfaceFusion::tab(etat("x"), {}).second, EffetSurface(EffetsSurface::Simple::rien));
    EXPECT_EQ(SurfaceFusion::tab(etat("x", false, 7), s).second, EffetSurface(EffetsSurface::Simple::rien));
}

TEST(SurfaceFusion, HoverStoresOnlyActiveEntries)
{
    const Appeau a = appeau("a"), inactif = appeau("b", false);
    const EtatSurface survolee = SurfaceFusion::survoler(etat("x"), a).first;
    EXPECT_EQ(survolee.survole, a);
    EXPECT_EQ(SurfaceFusion::survoler(survolee, inactif).first.survole, std::nullopt);
    EXPECT_EQ(SurfaceFusion::survoler(survolee, a), Transition(survolee, EffetsSurface::Simple::rien));
}

// An entry shown twice, with a row that cannot run between: each mark falls on one row, by
// position; the keyboard counts the rows that can run.
TEST(SurfaceFusion, MarksFallOnOneRowByPosition)
{
    const Appeau a = appeau("a");
    const QList<Appeau> rangees{a, appeau("b", false), a, appeau("c")};
    using M = SurfaceFusion::Marques;
    struct Cas {
        EtatSurface etat;
        std::optional<int> sousLePointeur;
        M attendu;
    };
    const QList<Cas> cas{
        {etat("", true, 0), {}, M{0, {}}},
        {etat("", true, 1), {}, M{2, {}}}, // the row that cannot run is skipped
        {etat("", true, 2), {}, M{3, {}}},
        {etat("", true, 3), {}, M{}},       // past the rows
        {etat("", true, {}, false, a), 2, M{2, 2}},
        {etat("", true, {}, false, a), 0, M{0, 0}},
        // The pointer's row no longer holds the entry hovered: the first row that does.
        {etat("", true, {}, false, a), 3, M{0, 0}},
        {etat("", true, {}, false, a), {}, M{0, 0}},
        // The keyboard's highlight leads; the pointer keeps its own row.
        {etat("", true, 2, false, a), 0, M{3, 0}},
        {etat("", true, {}, false, appeau("z")), 0, M{}},
    };
    for (qsizetype i = 0; i < cas.size(); ++i)
        EXPECT_EQ(SurfaceFusion::marques(cas[i].etat, rangees, cas[i].sousLePointeur), cas[i].attendu) << i;
}

TEST(SurfaceFusion, EditingReopensAndDropsTheHighlight)
{
    EtatSurface e = etat("a", true, 2, true, appeau("a"));
    e.toutMontrer = true;
    const EtatSurface apres = SurfaceFusion::edite(e, "ab");
    EXPECT_EQ(apres, etat("ab", true, {}, false, appeau("a")));
}

TEST(SurfaceFusion, CappingKeepsFamiliesInOrder)
{
    const auto famille = [](const QString &nom, int n) {
        AppeauFamille f{nom, "g", {}, nom == "b"};
        for (int i = 0; i < n; ++i)
            f.items.append(appeau(nom + QString::number(i)));
        return f;
    };
    const QList<AppeauFamille> familles{famille("a", 3), famille("b", 4), famille("c", 5)};
    const auto huit = SurfaceFusion::plafonner(familles, 8);
    EXPECT_EQ(huit.masquees, 4);
    ASSERT_EQ(huit.familles.size(), 3);
    EXPECT_EQ(huit.familles[2].items.size(), 1);
    EXPECT_TRUE(huit.familles[1].reposSeul);
    for (int budget : {0, 12, 20})
        EXPECT_EQ(SurfaceFusion::plafonner(familles, budget), (SurfaceFusion::Plafond{familles, 0})) << budget;
    // An empty family met while budget remains stays, empty; the rest after the budget goes.
    const auto vide = SurfaceFusion::plafonner({famille("a", 2), famille("v", 0), famille("c", 5)}, 3);
    ASSERT_EQ(vide.familles.size(), 3);
    EXPECT_TRUE(vide.familles[1].items.isEmpty());
    EXPECT_EQ(vide.masquees, 4);

    EXPECT_EQ(SurfaceFusion::suggestions({AppeauFamille{"f", "g", {appeau("x", false), appeau("y")}, false}}),
              (QList<Appeau>{appeau("y")}));
}

} // namespace
