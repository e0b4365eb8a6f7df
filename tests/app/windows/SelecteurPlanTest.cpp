#include "windows/SelecteurPlan.h"

#include "windows/FenetresStore.h"

#include <gtest/gtest.h>

#include "support/EnFrancais.h"

namespace {

using P = PlanFenetres;

void ouvrirTerminaux(FenetresStore &f, int n)
{
    QHash<QString, double> rangs;
    for (int i = 1; i <= n; ++i)
        rangs.insert(QStringLiteral("term.%1").arg(i), i);
    f.setRangs(rangs);
}

} // namespace

TEST(SelecteurPlan, ColumnsOfferedUnderFiveWindowsOrWhenInForce)
{
    struct Cas {
        int n;
        bool autoPlan;
        P plan;
        QList<P> offerts;
    };
    const QList<P> quatre{P::Grille, P::Colonnes, P::Scene, P::PreviewAgents};
    const QList<P> trois{P::Grille, P::Scene, P::PreviewAgents};
    const Cas cas[] = {
        {0, true, P::Grille, quatre},  {4, false, P::Grille, quatre},   {5, false, P::Grille, trois},
        {5, true, P::Colonnes, trois}, {5, false, P::Colonnes, quatre}, {7, false, P::Scene, trois},
    };
    for (const Cas &c : cas) {
        FenetresStore f;
        ouvrirTerminaux(f, c.n);
        f.setPlan(c.plan);
        f.setPlanAuto(c.autoPlan);
        EXPECT_EQ(SelecteurPlan::plansOfferts(f), c.offerts)
            << c.n << ' ' << c.autoPlan << ' ' << int(c.plan);
    }
}

TEST(SelecteurPlan, CurrentIsTheAutomaticChoiceWhileAutomatic)
{
    const wxtest::EnFrancais francais;
    FenetresStore f;
    ouvrirTerminaux(f, 2);
    f.setPlan(P::Scene);
    EXPECT_EQ(SelecteurPlan::planEnCours(f), P::Colonnes) << "two windows go in columns, whatever is stored";
    f.setPlanAuto(false);
    EXPECT_EQ(SelecteurPlan::planEnCours(f), P::Scene);

    const auto actuelle = SelecteurPlan::vignette(P::Scene, SelecteurPlan::planEnCours(f));
    EXPECT_TRUE(actuelle.actuel);
    EXPECT_EQ(actuelle.legende, "actuel");
    EXPECT_EQ(actuelle.etiquette, PlansFenetres::libelle(P::Scene) + " — plan actuel");
    const auto autre = SelecteurPlan::vignette(P::Grille, P::Scene);
    EXPECT_FALSE(autre.actuel);
    EXPECT_EQ(autre.legende, PlansFenetres::detail(P::Grille));
    EXPECT_EQ(autre.etiquette, PlansFenetres::libelle(P::Grille) + " — " + PlansFenetres::detail(P::Grille));
}

TEST(SelecteurPlan, MiniatureTilesScaleTheZoneAndShowAtLeastOne)
{
    const QSizeF mini(132 - 18, 84 - 18);
    for (P plan : PlansFenetres::tous) {
        // No window still draws the single window's place; a tiny viewport counts as 400 × 300.
        EXPECT_EQ(SelecteurPlan::dalles(plan, 0, {1440, 900}, mini).size(), 1) << int(plan);
        EXPECT_EQ(SelecteurPlan::dalles(plan, 0, {50, 20}, mini),
                  SelecteurPlan::dalles(plan, 1, {400, 300}, mini))
            << int(plan);
        const auto quatre = SelecteurPlan::dalles(plan, 4, {1440, 900}, mini);
        ASSERT_EQ(quatre.size(), 4) << int(plan);
        // Tiles start inside; one the arranger's floor pushes past the edge is clipped by the view.
        for (const QRectF &r : quatre) {
            EXPECT_GE(r.left(), -0.01) << int(plan);
            EXPECT_GE(r.top(), -0.01) << int(plan);
            EXPECT_LT(r.left(), mini.width()) << int(plan);
            EXPECT_LT(r.top(), mini.height()) << int(plan);
        }
    }
    // Columns side by side at full height.
    const auto colonnes = SelecteurPlan::dalles(P::Colonnes, 3, {1440, 900}, mini);
    for (int i = 1; i < colonnes.size(); ++i) {
        EXPECT_GT(colonnes[i].left(), colonnes[i - 1].left());
        EXPECT_DOUBLE_EQ(colonnes[i].height(), colonnes[0].height());
    }
    EXPECT_GT(colonnes[0].height(), mini.height() * 0.9);
}
