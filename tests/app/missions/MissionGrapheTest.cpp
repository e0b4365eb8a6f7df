#include "missions/MissionGraphe.h"

#include <gtest/gtest.h>

namespace {

using E = EtatTache;

TacheCrew tacheGraphe(const QString &id, QStringList deps = {}, E etat = E::EnAttente)
{
    TacheCrew x;
    x.id = id;
    x.titre = id;
    x.dependsOn = std::move(deps);
    x.etat = etat;
    return x;
}

QStringList ids(const QList<TacheCrew> &taches)
{
    QStringList sortie;
    for (const TacheCrew &x : taches)
        sortie.append(x.id);
    return sortie;
}

} // namespace

TEST(MissionGraphe, WavesCyclesAndCuts)
{
    const struct {
        const char *nom;
        QList<TacheCrew> taches;
        std::optional<QStringList> cycle;
        QList<QPair<QString, QString>> retirees;
        QList<QStringList> vagues; // of the list itself
        QList<QStringList> vaguesApresCoupure;
    } cas[] = {
        {"vide", {}, std::nullopt, {}, {}, {}},
        {"losange",
         {tacheGraphe("A"), tacheGraphe("B", {"A"}), tacheGraphe("C", {"A"}), tacheGraphe("D", {"B", "C"})},
         std::nullopt,
         {},
         {{"A"}, {"B", "C"}, {"D"}},
         {{"A"}, {"B", "C"}, {"D"}}},
        {"dépendance inconnue",
         {tacheGraphe("A", {"Z"}), tacheGraphe("B", {"A"})},
         std::nullopt,
         {},
         {{"A"}, {"B"}},
         {{"A"}, {"B"}}},
        {"deux en boucle",
         {tacheGraphe("A", {"B"}), tacheGraphe("B", {"A"})},
         QStringList{"A", "B", "A"},
         {{"B", "A"}},
         {},
         {{"B"}, {"A"}}},
        {"boucle après un chemin",
         {tacheGraphe("A", {"B"}), tacheGraphe("B", {"C"}), tacheGraphe("C", {"B"})},
         QStringList{"B", "C", "B"},
         {{"C", "B"}},
         {},
         {{"C"}, {"B"}, {"A"}}},
        {"soi-même", {tacheGraphe("A", {"A", "A"})}, QStringList{"A", "A"}, {{"A", "A"}}, {}, {{"A"}}},
        {"boucle et tâche libre",
         {tacheGraphe("A"), tacheGraphe("B", {"C"}), tacheGraphe("C", {"B"})},
         QStringList{"B", "C", "B"},
         {{"C", "B"}},
         {},
         {{"A", "C"}, {"B"}}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(MissionGraphe::cycle(c.taches), c.cycle);
        EXPECT_EQ(MissionGraphe::vagues(c.taches), c.vagues);
        const auto coupure = MissionGraphe::casserLesCycles(c.taches);
        EXPECT_EQ(coupure.retirees, c.retirees);
        EXPECT_EQ(ids(coupure.taches), ids(c.taches)); // order and tasks untouched
        EXPECT_FALSE(MissionGraphe::cycle(coupure.taches));
        EXPECT_EQ(MissionGraphe::vagues(coupure.taches), c.vaguesApresCoupure);
    }
}

TEST(MissionGraphe, LongChainsStopAtTheirBounds)
{
    QList<TacheCrew> chaine{tacheGraphe("T0")};
    for (int i = 1; i < 300; ++i)
        chaine.append(tacheGraphe(QStringLiteral("T%1").arg(i), {QStringLiteral("T%1").arg(i - 1)}));
    const auto v = MissionGraphe::vagues(chaine);
    ASSERT_EQ(v.size(), 256);
    EXPECT_EQ(v.last(), QStringList{"T255"});

    // A hundred separate two-task cycles: only 64 are cut, and nothing hangs.
    QList<TacheCrew> boucles;
    for (int i = 0; i < 100; ++i)
        boucles << tacheGraphe(QStringLiteral("A%1").arg(i), {QStringLiteral("B%1").arg(i)})
                << tacheGraphe(QStringLiteral("B%1").arg(i), {QStringLiteral("A%1").arg(i)});
    const auto coupure = MissionGraphe::casserLesCycles(boucles);
    EXPECT_EQ(coupure.retirees.size(), 64);
    EXPECT_TRUE(MissionGraphe::cycle(coupure.taches));

    // A deep chain is walked without recursion.
    QList<TacheCrew> profonde{tacheGraphe("P0", {"P49999"})};
    for (int i = 1; i < 50000; ++i)
        profonde.append(tacheGraphe(QStringLiteral("P%1").arg(i), {QStringLiteral("P%1").arg(i - 1)}));
    EXPECT_EQ(MissionGraphe::cycle(profonde)->size(), 50001);
}

TEST(MissionGraphe, ReadyTasksWaitForFinishedDependencies)
{
    QList<TacheCrew> l{tacheGraphe("A", {}, E::Terminee), tacheGraphe("B", {"A"}), tacheGraphe("C", {"B"}),
                       tacheGraphe("D", {"Z"})};
    EXPECT_EQ(ids(MissionGraphe::pretes(l)), (QStringList{"B", "D"}));
    l[1].etat = E::EnRevue;
    EXPECT_EQ(ids(MissionGraphe::pretes(l)), QStringList{"D"});
    // A cycle leaves no waves, but the free task is still ready.
    EXPECT_EQ(
        ids(MissionGraphe::pretes({tacheGraphe("A"), tacheGraphe("B", {"C"}), tacheGraphe("C", {"B"})})),
        QStringList{"A"});
    EXPECT_TRUE(MissionGraphe::pretes({}).isEmpty());
}

TEST(MissionGraphe, CancelledTasksBlockWhatDependsOnThem)
{
    QList<TacheCrew> l{tacheGraphe("A", {}, E::Annulee), tacheGraphe("B", {"A"}), tacheGraphe("C", {"B"}),
                       tacheGraphe("D")};
    EXPECT_EQ(MissionGraphe::bloquees(l), (QStringList{"B", "C"}));
    l[1].etat = E::Terminee;
    EXPECT_EQ(MissionGraphe::bloquees(l), (QStringList{"B", "C"}));
    // Listed in plan order even when a dependant comes first.
    EXPECT_EQ(MissionGraphe::bloquees(
                  {tacheGraphe("C", {"B"}), tacheGraphe("B", {"A"}), tacheGraphe("A", {}, E::Annulee)}),
              (QStringList{"C", "B"}));
    EXPECT_TRUE(MissionGraphe::bloquees({tacheGraphe("A", {}, E::Annulee), tacheGraphe("B", {}, E::Annulee)})
                    .isEmpty());
    EXPECT_TRUE(MissionGraphe::bloquees({}).isEmpty());
}

// Two tasks sharing an id: the first one is the task of that id, as every lookup finds it;
// the later one is left out of the graph.
TEST(MissionGraphe, ARepeatedIdCountsOnceAsItsFirstTask)
{
    const QList<TacheCrew> l{tacheGraphe("A"), tacheGraphe("B", {"A"}), tacheGraphe("A", {"B"}, E::Terminee),
                             tacheGraphe("C", {"A"})};
    EXPECT_FALSE(MissionGraphe::cycle(l));
    EXPECT_EQ(MissionGraphe::vagues(l), (QList<QStringList>{{"A"}, {"B", "C"}}));
    EXPECT_EQ(ids(MissionGraphe::pretes(l)), QStringList{"A"}); // the finished twin does not free B or C
    EXPECT_TRUE(MissionGraphe::casserLesCycles(l).retirees.isEmpty());

    QList<TacheCrew> annulee{tacheGraphe("A", {}, E::Annulee), tacheGraphe("A"), tacheGraphe("B", {"A"})};
    EXPECT_EQ(MissionGraphe::bloquees(annulee), QStringList{"B"});
    EXPECT_TRUE(MissionGraphe::pretes(annulee).isEmpty());

    // A cycle through the first task of an id is found and cut there.
    const auto coupure =
        MissionGraphe::casserLesCycles({tacheGraphe("A", {"B"}), tacheGraphe("B", {"A"}), tacheGraphe("B")});
    EXPECT_EQ(coupure.retirees, (QList<QPair<QString, QString>>{{"B", "A"}}));
}
