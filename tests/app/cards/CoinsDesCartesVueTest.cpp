// The header bands of the cards on the real root view's canvas keep to each card's rounded top
// corners: outside the corner's curve the canvas shows, as just above the card.
#include "app/cards/RacineDeTest.h"

#include "aviary/OperationsDocuments.h"
#include "files/FenetreFichiers.h"
#include "files/FichiersStore.h"
#include "files/SelectionFichiers.h"
#include "forge/ForgeMissions.h"
#include "missions/ActionEnAttente.h"
#include "missions/ApprobationsEtat.h"
#include "shell/BrevetStore.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"
#include "windows/OperationsFenetres.h"

#include "support/TerminauxDeTest.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class CoinsDesCartesVue : public wxtest::RacineDeTest {
protected:
    // The item's opacity as drawn: its own times its ancestors'.
    static double opaciteVue(const QQuickItem *item)
    {
        double o = 1;
        for (; item; item = item->parentItem())
            o *= item->opacity();
        return o;
    }
    // The header bands drawn in the item: the items that follow a card's top corners.
    static void bandes(QQuickItem *item, QList<QQuickItem *> &trouvees)
    {
        for (QQuickItem *enfant : item->childItems()) {
            if (enfant->isVisible() && enfant->property("rayonHaut").isValid())
                trouvees << enfant;
            bandes(enfant, trouvees);
        }
    }
    // How far the pixel just inside the item's top-left corner moves once its header bands are
    // made transparent: outside the corner's curve a band draws nothing, whatever glows or lies
    // behind.
    int ecartDesBandes(QQuickItem *item, const QList<QQuickItem *> &lesBandes) const
    {
        const QPoint coin =
            (item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).topLeft() + QPointF(1, 1))
                .toPoint();
        const QRgb avec = fenetre->grabWindow().pixel(coin);
        // Transparent rather than hidden: a column would close up over a hidden one.
        QList<qreal> opacites;
        for (QQuickItem *b : lesBandes) {
            opacites << b->opacity();
            b->setOpacity(0);
        }
        const QRgb sans = fenetre->grabWindow().pixel(coin);
        for (qsizetype i = 0; i < lesBandes.size(); ++i)
            lesBandes[i]->setOpacity(opacites[i]);
        return std::max({std::abs(qRed(avec) - qRed(sans)), std::abs(qGreen(avec) - qGreen(sans)),
                         std::abs(qBlue(avec) - qBlue(sans))});
    }
};

TEST_F(CoinsDesCartesVue, EachCardsHeaderBandKeepsToItsRoundedTopCorners)
{
    BrevetStore::de(*etat).fermer(); // the tutorial's panel, over the top right corner
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString fichier = dossier.filePath(QStringLiteral("notes.txt"));
    wxtest::ecrireFichier(fichier, "une ligne\n");
    struct Cas {
        const char *carte;
        std::function<QString()> montrer; // shows the card, and gives its item's name
    };
    const Cas cas[] = {
        {"terminal window",
         [&] {
             etat->terminaux().setSessions(
                 {wxtest::session(QStringLiteral("term.1"), QStringLiteral("Ada"))});
             return QStringLiteral("fenetreTerminal");
         }},
        {"agent window",
         [&] {
             OperationsFenetres::ouvrirFenetre(*etat, AgentKind::Codeur, QStringLiteral("test"));
             return QStringLiteral("fenetreAgent");
         }},
        {"Files window",
         [&] {
             FenetreFichiers::ouvrirFenetreFichiers(*etat, std::nullopt, QStringLiteral("appeaux-fichiers"));
             return QStringLiteral("fenetreFichiers");
         }},
        {"pinned file card",
         [&] {
             SelectionFichiers::montrerEnTexte(*etat, fichier);
             return QStringLiteral("carteFichier.") + etat->fichiers().cartes().constLast().id;
         }},
        {"forge mission card",
         [&] {
             ForgeMissionCard c;
             c.mission = QStringLiteral("un CSV des ventes");
             c.etat = ForgeEtats::Execution{};
             etat->forge().showForgeMission(c);
             return QStringLiteral("carteForge");
         }},
        {"document window",
         [&] {
             OperationsDocuments::ouvrirDocument(*etat, std::nullopt, QStringLiteral("test"));
             return QStringLiteral("fenetreDoc");
         }},
        {"approvals card",
         [&] {
             ActionEnAttente a;
             a.id = QStringLiteral("tenue");
             a.titre = QStringLiteral("Commande shell");
             differerApprobation(*etat, a, [](bool) -> QCoro::Task<> { co_return; });
             return QStringLiteral("carteApprobations");
         }},
    };
    for (const Cas &k : cas) {
        const QString nom = k.montrer();
        QQuickItem *carte = visibleNomme(nom);
        ASSERT_NE(carte, nullptr) << k.carte;
        // Unfocused, without the glow that lights around the active card; once it has come in
        // and stands still: it grows in from a smaller scale, and fades in.
        etat->fenetres().setFocusId(std::nullopt);
        QList<QQuickItem *> lesBandes;
        bandes(carte, lesBandes);
        ASSERT_FALSE(lesBandes.isEmpty()) << k.carte << " has no header band";
        // Measured while it fades or moves, the corner would pass whatever the band draws there.
        QRectF avant;
        EXPECT_TRUE(wxtest::attendre([&] {
            const QRectF cadre = carte->mapRectToScene(QRectF(0, 0, carte->width(), carte->height()));
            const bool immobile = cadre == avant && opaciteVue(carte) == 1;
            avant = cadre;
            return immobile;
        })) << k.carte
            << " never stood still at full opacity";
        EXPECT_LE(ecartDesBandes(carte, lesBandes), 2)
            << k.carte << ": its band shows at the top-left corner";
        // What lies behind shows there, as just above the card (a glow aside).
        if (!carte->property("glow").toBool()) {
            int ecart = 0;
            EXPECT_TRUE(wxtest::attendre([&] { return (ecart = ecartAuCoin(carte)) <= 2; }))
                << k.carte << ": " << ecart << " from the canvas at the top-left corner";
        }
    }
}

} // namespace
