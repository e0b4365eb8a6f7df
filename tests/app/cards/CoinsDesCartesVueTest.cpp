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

class CoinsDesCartesVue : public wxtest::RacineDeTest {};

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
        // and stands still: it grows in from a smaller scale.
        etat->fenetres().setFocusId(std::nullopt);
        int ecart = 0;
        EXPECT_TRUE(wxtest::attendre([&] { return (ecart = ecartAuCoin(carte)) <= 2; }))
            << k.carte << ": " << ecart << " from the canvas at the top-left corner";
    }
}

} // namespace
