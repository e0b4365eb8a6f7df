// The approvals card in the waiting stack of the real root view: its title follows the theme.
#include "app/cards/RacineDeTest.h"

#include "cards/Palette.h"
#include "missions/ActionEnAttente.h"
#include "missions/ApprobationsEtat.h"
#include "shell/ThemeCockpit.h"

#include <QFont>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

class ApprobationsVue : public wxtest::RacineDeTest {};

TEST_F(ApprobationsVue, TheTitleFollowsTheThemeInForce)
{
    ActionEnAttente a;
    a.id = QStringLiteral("tenue");
    a.titre = QStringLiteral("Commande shell");
    a.cible = QStringLiteral("git push origin main");
    differerApprobation(*etat, a, [](bool) -> QCoro::Task<> { co_return; });
    QQuickItem *titre = visibleNomme(QStringLiteral("titreApprobations"));
    ASSERT_NE(titre, nullptr);
    const auto police = [&] { return titre->property("font").value<QFont>(); };
    const auto remettre = qScopeGuard([&] { ThemeCockpit::traiterDemande(*etat, QStringLiteral("nuit")); });
    for (const char *theme : {"rpg", "nuit"}) {
        ThemeCockpit::traiterDemande(*etat, QString::fromLatin1(theme));
        EXPECT_TRUE(wxtest::attendre([&] { return police() == Palette::policeTitre(13); }))
            << theme << ": " << police().toString().toStdString() << " for "
            << Palette::policeTitre(13).toString().toStdString();
    }
}

} // namespace
