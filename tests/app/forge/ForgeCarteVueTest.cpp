// The forge mission card on the real root view's canvas: its title follows the theme, its
// journal is in the terminal face, and its band keeps to the card's rounded corners.
#include "app/cards/RacineDeTest.h"

#include "cards/Palette.h"
#include "cards/PaletteVue.h"
#include "forge/ForgeMissions.h"
#include "shell/ThemeCockpit.h"

#include <QFont>
#include <QFontInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

class ForgeCarteVue : public wxtest::RacineDeTest {};

TEST_F(ForgeCarteVue, TheTitleFollowsTheThemeTheJournalIsInTheTerminalFaceAndTheBandKeepsTheCorners)
{
    ForgeMissionCard c;
    c.mission = QStringLiteral("un CSV des ventes");
    c.sourceEtiquette = QStringLiteral("brief de mission");
    c.etat = ForgeEtats::Execution{};
    c.journal = {QStringLiteral("Forge démarrée."), QStringLiteral("Cerveau OpenRouter (API)…")};
    etat->forge().showForgeMission(c);
    QQuickItem *carte = visibleNomme(QStringLiteral("carteForge"));
    ASSERT_NE(carte, nullptr);

    QQuickItem *ligne = visibleNomme(QStringLiteral("ligneJournalForge"));
    ASSERT_NE(ligne, nullptr);
    EXPECT_EQ(ligne->property("font").value<QFont>().family(), PaletteVue::instance().familleMono());

    // The band's corner outside the rounded frame shows what lies behind, as just beside it.
    EXPECT_LE(ecartAuCoin(carte), 2);

    QQuickItem *titre = element(QStringLiteral("titreForge"));
    ASSERT_NE(titre, nullptr);
    const auto remettre = qScopeGuard([&] { ThemeCockpit::traiterDemande(*etat, QStringLiteral("nuit")); });
    ThemeCockpit::traiterDemande(*etat, QStringLiteral("rpg"));
    EXPECT_TRUE(wxtest::attendre([&] {
        return titre->property("font").value<QFont>() == Palette::policeTitre(13);
    })) << titre->property("font").value<QFont>().toString().toStdString()
        << " for " << Palette::policeTitre(13).toString().toStdString();
}

} // namespace
