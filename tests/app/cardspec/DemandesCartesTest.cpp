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

TEST(EditIntent, RecognisesRetouchesOfACard)
{
    const std::pair<const char *, bool> cas[] = {
        {"Ajoute une colonne « priorité » au tableau", true},
        {"Supprime la carte", false},
        {"Retire la ligne 3 du panneau", true},
        {"Enlève le graphique de la carte", true},
        {"Peux-tu ajouter une ligne au tableau", false},
        {"Ajoute une note sur la carte", false},
        {"remove the status column from the card", true},
        {"change la couleur", false},
        {"  \n ", false},
    };
    for (const auto &[phrase, edite] : cas) {
        const auto r = EditIntent::parse(QString::fromUtf8(phrase));
        EXPECT_EQ(r.has_value(), edite) << phrase;
        if (r) {
            EXPECT_EQ(*r, QString::fromUtf8(phrase).trimmed());
        }
    }
}

TEST(ShareIntent, RecognisesHowACardIsShared)
{
    using K = ShareIntent::Kind;
    const std::pair<const char *, std::optional<K>> cas[] = {
        {" Envoie la carte sur Slack ", K::slack},
        {"Mets la carte sur Slack", std::nullopt},
        {"copie la carte sur slack", std::nullopt},
        {"Copie le tableau", K::copy},
        {"copie et exporte la carte", K::copy},
        {"Exporte la carte en image", K::image},
        {"La carte en PNG", K::image},
        {"Partage la carte", std::nullopt},
        {"Envoie le rapport sur Slack", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto &[phrase, genre] : cas) {
        const auto r = ShareIntent::parse(QString::fromUtf8(phrase));
        EXPECT_EQ(r ? std::optional(r->kind) : std::nullopt, genre) << phrase;
        if (r) {
            EXPECT_EQ(r->target, QString::fromUtf8(phrase).trimmed());
        }
    }
}
