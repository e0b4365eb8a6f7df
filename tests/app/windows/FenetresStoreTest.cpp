#include "windows/FenetresStore.h"

#include "scenes/LayoutStore.h"
#include "windows/FenetreLayout.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

#include <functional>

#include <gtest/gtest.h>

namespace {

TEST(FenetresStore, AFreshStoreHasNoNodes)
{
    FenetresStore f;
    EXPECT_TRUE(f.noeuds().isEmpty());
    EXPECT_TRUE(f.idsOrdonnes().isEmpty());
    EXPECT_EQ(f.prochainRang(), 1);
    EXPECT_FALSE(f.aDesSurfacesDeTravail());
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(f.planPour(n), n == 2 ? PlanFenetres::Colonnes : PlanFenetres::Grille) << n;
}

TEST(FenetresStore, ListsWindowsAndRankedNodesByRankThenId)
{
    FenetresStore f;
    f.setFenetres({{.kind = AgentKind::Codeur, .rang = 2}});
    // Same rank as the crew window: "fen." sorts before "term.". An unknown id stays ranked
    // but is no node, and takes no part in the next rank.
    f.setRangs({{"term.1", 2}, {"card.focus", 1}, {"zzz.inconnu", 9}, {"note.N", 5}});

    const QList<NoeudCanvas> noeuds = f.noeuds();
    ASSERT_EQ(noeuds.size(), 4);
    EXPECT_EQ(noeuds[0], (NoeudCanvas{"card.focus", KindNoeud::utilitaire, 1, {700, 450}}));
    EXPECT_EQ(noeuds[1].id, "fen.codeur");
    EXPECT_EQ(noeuds[2].id, "term.1");
    EXPECT_EQ(noeuds[3], (NoeudCanvas{"note.N", KindNoeud::note, 5, {260, 150}}));
    EXPECT_EQ(f.prochainRang(), 6);
    EXPECT_TRUE(f.rangs().contains("zzz.inconnu"));
    // The music tile never leads while another node is visible.
    EXPECT_EQ(f.idsOrdonnes(), (QStringList{"fen.codeur", "card.focus", "term.1", "note.N"}));
}

TEST(FenetresStore, DisplayOrderLeavesHiddenOutAndPutsTheFeaturedFirst)
{
    FenetresStore f;
    f.setRangs({{"card.focus", 1}, {"doc.1", 2}, {"term.3", 3}, {"term.4", 4}});
    QSignalSpy ordre(&f, &FenetresStore::ordreChanged);

    f.setVedetteId(QStringLiteral("term.4"));
    EXPECT_EQ(f.idsOrdonnes(), (QStringList{"term.4", "card.focus", "doc.1", "term.3"}));
    // A hidden featured node does not lead: the first node that is no utility surface does.
    f.setMasquees({"term.4", "doc.1"});
    EXPECT_EQ(f.idsOrdonnes(), (QStringList{"term.3", "card.focus"}));
    EXPECT_EQ(ordre.count(), 2);

    EXPECT_EQ(FenetreLayout::ordonner({"card.focus", "card.browser"}, std::nullopt),
              (QStringList{"card.focus", "card.browser"}));
    EXPECT_EQ(FenetreLayout::visibles({"a", "b"}, {}), (QStringList{"a", "b"}));
}

// The order is kept between changes; whoever hears a change, by any of its signals, reads the
// new one, and a node's place agrees with the order.
TEST(FenetresStore, TheOrderReadWhileAChangeIsAnnouncedIsTheNewOne)
{
    struct Cas {
        const char *quoi;
        std::function<void(FenetresStore &)> changer;
        QStringList attendu;
    };
    const Cas cas[] = {
        {"a rank", [](FenetresStore &f) { f.setRangs({{"term.1", 1}, {"term.2", 0.5}}); }, {"term.2", "term.1"}},
        {"a hidden node", [](FenetresStore &f) { f.setMasquees({"term.1"}); }, {"term.2"}},
        {"the featured node", [](FenetresStore &f) { f.setVedetteId(QStringLiteral("term.2")); }, {"term.2", "term.1"}},
        {"a crew window",
         [](FenetresStore &f) { f.setFenetres({{.kind = AgentKind::Codeur, .rang = 0}}); },
         {"fen.codeur", "term.1", "term.2"}},
    };
    for (const Cas &c : cas) {
        FenetresStore f;
        f.setRangs({{"term.1", 1}, {"term.2", 2}});
        ASSERT_EQ(f.placeOrdonnee("term.2"), 1);
        QList<QStringList> lus;
        const auto lire = [&] {
            lus.append(f.idsOrdonnes());
            QStringList parPlace(f.idsOrdonnes().size());
            for (const char *id : {"fen.codeur", "term.1", "term.2"})
                if (const auto i = f.placeOrdonnee(id))
                    parPlace[*i] = id;
            lus.append(parPlace);
        };
        for (auto signal : {&FenetresStore::rangsChanged, &FenetresStore::masqueesChanged,
                            &FenetresStore::vedetteIdChanged, &FenetresStore::fenetresChanged,
                            &FenetresStore::ordreChanged})
            QObject::connect(&f, signal, lire);
        c.changer(f);
        EXPECT_EQ(lus, (QList<QStringList>(4, c.attendu))) << c.quoi;
        EXPECT_EQ(f.placeOrdonnee("inconnu"), std::nullopt) << c.quoi;
    }
}

TEST(FenetresStore, AutomaticPlanFollowsTheCountAndAPreview)
{
    FenetresStore f;
    f.setRangs({{"term.1", 1}, {"term.2", 2}, {"doc.1", 3}});
    EXPECT_EQ(f.planPour(3), PlanFenetres::Grille);
    f.setRangs({{"term.1", 1}, {"term.2", 2}, {"card.browser", 3}});
    EXPECT_EQ(f.planPour(3), PlanFenetres::PreviewAgents);
    EXPECT_EQ(f.planPour(4), PlanFenetres::Grille);
    f.setMasquees({"card.browser"});
    EXPECT_EQ(f.planPour(3), PlanFenetres::Grille) << "only a visible preview counts";
    f.setPlanAuto(false);
    f.setPlan(PlanFenetres::Scene);
    for (int n : {0, 2, 3, 7})
        EXPECT_EQ(f.planPour(n), PlanFenetres::Scene);
}

TEST(FenetresStore, FocusReadsAndWritesACrewRole)
{
    FenetresStore f;
    f.setFocus(AgentKind::Scribe);
    EXPECT_EQ(f.focusId(), "fen.scribe");
    EXPECT_EQ(f.focus(), AgentKind::Scribe);
    f.setFocusId(QStringLiteral("term.2"));
    EXPECT_EQ(f.focus(), std::nullopt);
    f.setFocus(std::nullopt);
    EXPECT_EQ(f.focusId(), std::nullopt);
    f.setFocusId(QStringLiteral("fen.personne"));
    EXPECT_EQ(f.focus(), std::nullopt);

    f.setFenetres({{.kind = AgentKind::Chef, .rang = 1}, {.kind = AgentKind::Chef, .rang = 7}});
    EXPECT_EQ(f.fenetre(AgentKind::Chef)->rang, 1) << "the first window of the role";
    EXPECT_TRUE(f.estOuverte(AgentKind::Chef));
    EXPECT_FALSE(f.estOuverte(AgentKind::Codeur));
}

TEST(FenetresStore, RanksOfOneKindAreReplacedAndTheOthersStay)
{
    FenetresStore f;
    f.setRangs({{"term.1", 1}, {"term.2", 2}, {"doc.1", 3}, {"inconnu", 4}});
    EXPECT_EQ(f.rangsDe(KindNoeud::terminal), (QHash<QString, double>{{"term.1", 1}, {"term.2", 2}}));
    f.poser(KindNoeud::terminal, {{"term.5", 5}});
    EXPECT_EQ(f.rangs(), (QHash<QString, double>{{"term.5", 5}, {"doc.1", 3}, {"inconnu", 4}}));
    f.poser(KindNoeud::terminal, {});
    EXPECT_EQ(f.rangs(), (QHash<QString, double>{{"doc.1", 3}, {"inconnu", 4}}));
}

TEST(FenetresStore, WorkingSurfacesAreAnyVisibleNodeButAgentCards)
{
    FenetresStore f;
    f.setRangs({{"agent.chef", 1}, {"agent.codeur", 2}});
    EXPECT_FALSE(f.aDesSurfacesDeTravail());
    f.setRangs({{"agent.chef", 1}, {"note.1", 2}});
    EXPECT_TRUE(f.aDesSurfacesDeTravail());
    f.setMasquees({"note.1"});
    EXPECT_FALSE(f.aDesSurfacesDeTravail());
}

TEST(FenetresStore, AFeaturedWindowStillShownIsKept)
{
    FenetresStore f;
    LayoutStore geo;
    f.setRangs({{"term.1", 1}});
    f.setVedetteId(QStringLiteral("term.1"));
    f.setPlanAuto(false);
    f.oublierLaVedetteDisparue(geo);
    EXPECT_EQ(f.vedetteId(), "term.1");
    EXPECT_FALSE(f.planAuto());

    // Gone, with an active id that names no scene: only the store turns automatic.
    f.setMasquees({"term.1"});
    geo.setSceneActive("absente");
    f.oublierLaVedetteDisparue(geo);
    EXPECT_EQ(f.vedetteId(), std::nullopt);
    EXPECT_TRUE(f.planAuto());
    EXPECT_EQ(geo.scenes(), QList<SceneWorkspace>{SceneWorkspace::principale()});
}

} // namespace
