// The aviary's search field and its results on the real canvas: the weights of their symbols.
#include "app/cards/RacineDeTest.h"

#include "aviary/ModeleVoliere.h"
#include "aviary/OperationsDocuments.h"
#include "windows/FenetresStore.h"

#include <QFont>

namespace {

class RechercheVoliereVue : public wxtest::RacineDeTest {};

TEST_F(RechercheVoliereVue, TheFieldAndGroupSymbolsCarryTheirWeights)
{
    OperationsDocuments::ouvrirDocument(*etat, std::nullopt, QStringLiteral("test"));
    etat->fenetres().setVoliereVisible(true);
    QQuickItem *loupe = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] { return (loupe = element(QStringLiteral("loupeRechercheVoliere"))); }));
    ModeleVoliere::de(*etat).recherche()->setProperty("recherche", QStringLiteral("Document"));
    QQuickItem *effacer = nullptr;
    QQuickItem *groupe = nullptr;
    ASSERT_TRUE(wxtest::attendre([&] {
        effacer = element(QStringLiteral("effacerRechercheVoliere"));
        groupe = element(QStringLiteral("symboleGroupeVoliere"));
        return effacer && effacer->isVisible() && groupe && groupe->isVisible();
    }));
    const struct {
        const char *quoi;
        QQuickItem *symbole;
        int poids;
    } cas[] = {
        {"the magnifier", loupe, QFont::DemiBold},
        {"the clear button", effacer, QFont::DemiBold},
        {"a group's symbol", groupe, QFont::Bold},
    };
    for (const auto &c : cas)
        EXPECT_EQ(c.symbole->property("font").value<QFont>().weight(), c.poids) << c.quoi;
}

} // namespace
