#include "cardspec/DemandesCartes.h"

#include <gtest/gtest.h>

TEST(ComposeIntent, RecognisesCardRequests)
{
    const std::pair<const char *, std::optional<QString>> cas[] = {
        {"Fais-moi un tableau de bord des agents", "Fais-moi un tableau de bord des agents"},
        {"fais-moi une carte des agents", std::nullopt},
        {"fais-moi une carte de synthèse des agents", "fais-moi une carte de synthèse des agents"},
        {"Trace-moi la courbe des tâches", "Trace-moi la courbe des tâches"},
        {"montre la tendance", "montre la tendance"},
        {"Note : le dashboard est prêt", std::nullopt},
        {"mon dashboard", "mon dashboard"},
        {"  Dashboard \n", "Dashboard"},
        {"Ouvre la carte des VIP", std::nullopt},
        {"Dessine une vue d'ensemble", "Dessine une vue d'ensemble"},
        {"prépare la revue", "prépare la revue"},
        {"montre l'évolution des ventes", "montre l'évolution des ventes"},
        {"ajoute une carte-graphique", "ajoute une carte-graphique"},
        {"plot the sales", "plot the sales"},
        {"   ", std::nullopt},
        {"lance les tests", std::nullopt},
    };
    for (const auto &[phrase, attendu] : cas)
        EXPECT_EQ(ComposeIntent::parse(QString::fromUtf8(phrase)), attendu) << phrase;
}

TEST(InstrumentIntent, TellsALiveRequestAndReadsSpokenNumbers)
{
    EXPECT_TRUE(InstrumentIntent::wantsLive("une carte des ventes en temps réel"));
    EXPECT_TRUE(InstrumentIntent::wantsLive("Surveille les paiements"));
    EXPECT_TRUE(InstrumentIntent::wantsLive("tiens-la à jour"));
    EXPECT_FALSE(InstrumentIntent::wantsLive("mets à jour la carte"));
    EXPECT_EQ(InstrumentIntent::spokenSmallNumber("quinze"), 15);
    EXPECT_EQ(InstrumentIntent::spokenSmallNumber("sixty"), 60);
    EXPECT_EQ(InstrumentIntent::spokenSmallNumber("onze"), std::nullopt);
}

TEST(InstrumentCommand, ReadsOrdersAboutALiveCard)
{
    using C = InstrumentCommand;
    const auto seuil = [](const char *p, FilterOp op, double v) { return C{C::Seuil{QString::fromUtf8(p), op, v}}; };
    const std::pair<const char *, std::optional<C>> cas[] = {
        {"Préviens-moi si la carte des VIP dépasse 5", seuil("Préviens-moi si la carte des VIP dépasse 5", FilterOp::gt, 5)},
        {"alerte-moi quand ça tombe sous cinq", seuil("alerte-moi quand ça tombe sous cinq", FilterOp::lt, 5)},
        {"préviens-moi si ça passe sous 3 ou au-dessus de 10",
         seuil("préviens-moi si ça passe sous 3 ou au-dessus de 10", FilterOp::gt, 3)},
        // Signed decimals read whole: a wrong value would arm a wrong alert.
        {"préviens-moi si le solde passe sous -5", seuil("préviens-moi si le solde passe sous -5", FilterOp::lt, -5)},
        {"alerte-moi au-dessus de 2,5", seuil("alerte-moi au-dessus de 2,5", FilterOp::gt, 2.5)},
        {"alert me when it goes below 0.75", seuil("alert me when it goes below 0.75", FilterOp::lt, 0.75)},
        {"préviens-moi si ktr-56 dépasse 3", seuil("préviens-moi si ktr-56 dépasse 3", FilterOp::gt, 56)},
        {"préviens-moi si 99999999999999999999 ou 4", seuil("préviens-moi si 99999999999999999999 ou 4", FilterOp::gt, 4)},
        {"Préviens-moi quand la carte change", std::nullopt},
        {"Relance la carte des ventes", C{C::Resume{"Relance la carte des ventes"}}},
        {"relance la carte mise en pause", C{C::Resume{"relance la carte mise en pause"}}},
        {"dégèle la carte", C{C::Resume{"dégèle la carte"}}},
        {"mets la carte en pause", C{C::Pause{"mets la carte en pause"}}},
        {"rafraîchis le widget", C{C::Refresh{"rafraîchis le widget"}}},
        {"rafraîchis", std::nullopt},
        {"Mets à jour le panel", C{C::Refresh{"Mets à jour le panel"}}},
        {"met à jour la carte", C{C::Refresh{"met à jour la carte"}}},
        {"stop la carte", C{C::Pause{"stop la carte"}}},
        {"stopper la carte", std::nullopt},
    };
    for (const auto &[phrase, attendu] : cas)
        EXPECT_EQ(C::parse(QString::fromUtf8(phrase)), attendu) << phrase;
}
