#include "missions/FileApprobations.h"
#include "support/Attente.h"
#include "support/EnFrancais.h"

#include <QSignalSpy>
#include <QTimer>

#include <QCoroSignal>
#include <gtest/gtest.h>

namespace {

ActionEnAttente action(const QString &id, std::optional<QString> tache = std::nullopt)
{
    ActionEnAttente a;
    a.id = id;
    a.titre = QStringLiteral("Écrire ") + id;
    a.tacheId = std::move(tache);
    return a;
}

} // namespace

// The waiting code wakes once, on a later turn of the event loop, never inside trancher.
TEST(FileApprobations, ADecisionWakesItsContinuationOnceAfterTrancherHasReturned)
{
    FileApprobations file;
    QList<bool> reveils;
    bool dansTrancher = false;
    bool reveilleDansTrancher = false;
    auto suite = [&](bool oui) -> QCoro::Task<> {
        reveilleDansTrancher = reveilleDansTrancher || dansTrancher;
        reveils.append(oui);
        co_return;
    };
    file.empiler(action("A"), suite);
    file.empiler(action("B"), suite);
    QSignalSpy changements(&file, &FileApprobations::attentesChanged);

    dansTrancher = true;
    const auto tranchee = file.trancher("A", DecisionApprobation::Refuser);
    dansTrancher = false;
    ASSERT_TRUE(tranchee);
    EXPECT_EQ(tranchee->id, QStringLiteral("A"));
    EXPECT_TRUE(reveils.isEmpty());
    EXPECT_EQ(changements.size(), 1);
    ASSERT_EQ(file.attentes().size(), 1);
    EXPECT_EQ(file.attentes().first().id, QStringLiteral("B"));

    // A second decision on the same id finds nothing and wakes nobody.
    EXPECT_FALSE(file.trancher("A", DecisionApprobation::Approuver));
    EXPECT_TRUE(wxtest::attendre([&] { return !reveils.isEmpty(); }));
    QTest::qWait(20);
    EXPECT_EQ(reveils, QList<bool>{false});
    EXPECT_FALSE(reveilleDansTrancher);

    file.trancher("B", DecisionApprobation::Approuver);
    EXPECT_TRUE(wxtest::attendre([&] { return reveils.size() == 2; }));
    EXPECT_EQ(reveils.last(), true);
    EXPECT_TRUE(file.attentes().isEmpty());
}

// What the continuation captured must outlive its first suspension.
TEST(FileApprobations, AContinuationThatAwaitsKeepsWhatItCaptured)
{
    FileApprobations file;
    auto fini = std::make_shared<QString>();
    {
        const QString libelle = QStringLiteral("capturé");
        file.empiler(action("A"), [libelle, fini](bool) -> QCoro::Task<> {
            QTimer minuterie;
            minuterie.start(5);
            co_await qCoro(&minuterie, &QTimer::timeout);
            *fini = libelle;
        });
    }
    file.trancher("A", DecisionApprobation::Approuver);
    EXPECT_TRUE(wxtest::attendre([&] { return !fini->isEmpty(); }));
    EXPECT_EQ(*fini, QStringLiteral("capturé"));
}

TEST(FileApprobations, UnknownIdsActionsWithoutContinuationAndTaskLookup)
{
    FileApprobations file;
    file.empiler(action("A", QStringLiteral("T1")), {});
    file.empiler(action("B"), {});
    file.empiler(action("C", QStringLiteral("T1")), {});
    file.empiler(action("D", QStringLiteral("T2")), {});

    QSignalSpy changements(&file, &FileApprobations::attentesChanged);
    EXPECT_FALSE(file.trancher("Z", DecisionApprobation::Approuver));
    EXPECT_EQ(changements.size(), 0);
    EXPECT_EQ(file.attentes().size(), 4);

    EXPECT_EQ(file.action("C")->tacheId, QStringLiteral("T1"));
    EXPECT_FALSE(file.action("Z"));
    const auto deT1 = file.pourTache("T1");
    ASSERT_EQ(deT1.size(), 2);
    EXPECT_EQ(deT1[0].id, QStringLiteral("A"));
    EXPECT_EQ(deT1[1].id, QStringLiteral("C"));

    // Without a continuation the action still leaves the queue.
    EXPECT_TRUE(file.trancher("B", DecisionApprobation::Approuver));
    EXPECT_EQ(file.attentes().size(), 3);
}

TEST(ActionEnAttente, LineAndSearchableText)
{
    wxtest::EnFrancais fr;
    ActionEnAttente a;
    a.titre = QStringLiteral("Écrire le README");
    a.outil = QStringLiteral("write_file");
    a.categorie = ApprobationCategorie::McpEcriture;
    a.agent = AgentKind::Codeur;
    EXPECT_EQ(a.texteCherchable(), QStringLiteral("ecrire le readme   write_file ecriture forge"));
    a.cible = QString();
    EXPECT_EQ(a.ligne(), QStringLiteral("Écrire le README"));
    a.cible = QStringLiteral("README.md");
    EXPECT_EQ(a.ligne(), QStringLiteral("Écrire le README — README.md"));
    for (ApprobationCategorie c : ApprobationCategories::tous)
        EXPECT_EQ(approbationCategorieFromRaw(toRaw(c)), c);
    EXPECT_FALSE(approbationCategorieFromRaw(QStringLiteral("Autre")));
}
