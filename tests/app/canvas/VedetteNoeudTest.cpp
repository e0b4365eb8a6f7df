// A double click on a node's header band features its window in the preview-and-agents plan;
// the frame's own double tap is not run as well.
#include "app/cards/RacineDeTest.h"

#include "canvas/KindNoeud.h"
#include "shell/BrevetStore.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

#include "support/Attente.h"
#include "support/ElementsQuick.h"
#include "support/ImpressionQt.h"

#include <QTest>

#include <utility>

namespace {

class VedetteNoeud : public wxtest::RacineDeTest {
protected:
    // The node's header band once it stands inside the window.
    QQuickItem *bande(const QString &noeud) const
    {
        QQuickItem *entete = nullptr;
        wxtest::attendre([&] {
            QQuickItem *carte = element(QStringLiteral("carte.") + noeud);
            entete = carte ? wxtest::trouver(carte, QStringLiteral("enTeteNoeud")) : nullptr;
            return entete && entete->isVisible() && entete->width() > 100 &&
                   fenetre->contentItem()->contains(entete->mapToScene(QPointF(60, entete->height() / 2)));
        });
        return entete;
    }
    void doubleClic(QQuickItem *entete)
    {
        // Once the layout has placed it: the windows glide to their places.
        QPointF la = entete->mapToScene(QPointF());
        ASSERT_TRUE(wxtest::attendre([&] {
            QTest::qWait(60);
            const QPointF ici = entete->mapToScene(QPointF());
            return std::exchange(la, ici) == ici;
        }));
        // Beside the title, away from the band's buttons.
        const QPoint p = entete->mapToScene(QPointF(entete->width() * 0.45, entete->height() / 2)).toPoint();
        QTest::mouseDClick(fenetre, Qt::LeftButton, {}, p);
    }
};

TEST_F(VedetteNoeud, ADoubleClickOnAWindowsBandFeaturesItInThePreviewPlan)
{
    BrevetStore::de(*etat).fermer(); // the tutorial's panel, over the top right corner
    OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Chef, QStringLiteral("test"));
    OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("test"));
    const QString noeud = QStringLiteral("fen.codeur");
    ASSERT_TRUE(etat->fenetres().idsOrdonnes().contains(noeud));
    QQuickItem *entete = bande(noeud);
    ASSERT_NE(entete, nullptr);
    ASSERT_NE(etat->fenetres().plan(), PlanFenetres::PreviewAgents);
    doubleClic(entete);
    EXPECT_TRUE(wxtest::attendre([&] { return etat->fenetres().plan() == PlanFenetres::PreviewAgents; }));
    EXPECT_EQ(etat->fenetres().vedetteId(), std::optional(noeud));
}

} // namespace
