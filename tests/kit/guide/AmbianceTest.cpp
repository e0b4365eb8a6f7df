#include "kit/guide/Ambiance.h"
#include "kit/guide/EtatAvantAmbiance.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

TEST(Ambiance, FindsThePresetAPhraseNames)
{
    struct Cas {
        QString phrase;
        std::optional<QString> id;
    };
    const QList<Cas> cas{
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"?!", std::nullopt},
        {"Mode DÉJANTÉ !", "dejante"},
        {"passe en démo", "demo"},
        {"au travail", "sprint"},
        {"gros son", "dejante"},
        {"ambiance nuitée", "nuit"}, // a name may run on into a longer word after a space
        {"nuitée", std::nullopt},
        {"nuit ou sprint", "sprint"}, // two names: the first preset of the list wins
        {"sprint ou nuit", "sprint"},
        {"l'ambiance Présentation", "demo"},
        {"sprinter", std::nullopt},
    };
    for (const Cas &c : cas) {
        const auto a = Ambiance::resoudre(c.phrase);
        EXPECT_EQ(a ? std::optional<QString>(a->id) : std::nullopt, c.id) << c.phrase.toStdString();
    }
    EXPECT_EQ(Ambiance::parId(std::nullopt), std::nullopt);
    EXPECT_EQ(Ambiance::parId(QString()), std::nullopt);
    EXPECT_EQ(Ambiance::parId(QStringLiteral("Sprint")), std::nullopt);
    EXPECT_EQ(Ambiance::parId(QStringLiteral("sprint")), Ambiance::sprint());
    EXPECT_EQ(Ambiance::nomsLisibles(), "Sprint, Nuit, Démo, Déjanté");
}

TEST(Ambiance, PinAndLeaveRequests)
{
    EXPECT_TRUE(Ambiance::demandeEpinglage("Garde cette musique pour l'ambiance"));
    EXPECT_FALSE(Ambiance::demandeEpinglage("garde la musique"));
    EXPECT_TRUE(Ambiance::demandeEpinglage("regarde cette chanson")); // "regarde" holds "garde"
    EXPECT_TRUE(Ambiance::demandeDeSortie("Reviens à la normale"));
    EXPECT_TRUE(Ambiance::demandeDeSortie("quitte l'ambiance"));
    EXPECT_FALSE(Ambiance::demandeDeSortie("quitte"));
}

TEST(Ambiance, MusicOrdersAndTheStateToRestore)
{
    EXPECT_EQ(Ambiance::nuit().musique->volumeVoulu(), std::nullopt);
    EXPECT_EQ(OrdreMusiqueAmbiance{{OrdreMusiqueAmbiance::Volume{30}}}.queteSiRienNeJoue(), std::nullopt);
    EXPECT_EQ(Ambiance::sprint().musique->volumeVoulu(), 55);
    EXPECT_EQ(Ambiance::demo().musique->queteSiRienNeJoue(), "ambient background music instrumental");

    const EtatAvantAmbiance nuit =
        EtatAvantAmbiance::capturer(Ambiance::nuit(), "encre", "grille", "vif", true);
    EXPECT_EQ(nuit, (EtatAvantAmbiance{"encre", std::nullopt, "vif", true, std::nullopt}));
    Ambiance musiqueSeule{"m",
                          "M",
                          "",
                          {},
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          OrdreMusiqueAmbiance{{OrdreMusiqueAmbiance::Couper{}}},
                          std::nullopt,
                          {}};
    EXPECT_EQ(EtatAvantAmbiance::capturer(musiqueSeule, "encre", "grille", "vif", true), EtatAvantAmbiance{});
    // The epic theme is kept aside only by an ambiance that changes the theme.
    const EtatAvantAmbiance surEpopee =
        EtatAvantAmbiance::capturer(Ambiance::nuit(), std::nullopt, "grille", "vif", true, true);
    EXPECT_EQ(surEpopee, (EtatAvantAmbiance{std::nullopt, std::nullopt, "vif", true, true}));
    EXPECT_EQ(EtatAvantAmbiance::capturer(musiqueSeule, "encre", "grille", "vif", true, true), EtatAvantAmbiance{});
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(surEpopee.versJSON()), surEpopee);
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(QJsonObject{{"epopee", 1}}), std::nullopt);

    const EtatAvantAmbiance planSeul{std::nullopt, "scene", std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(QJsonDocument(planSeul.versJSON()).toJson(QJsonDocument::Compact), R"({"plan":"scene"})");
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(QJsonObject{}), EtatAvantAmbiance{});
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(nuit.versJSON()), nuit);
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(QJsonObject{{"theme", QJsonValue()}, {"autre", 3}}),
              EtatAvantAmbiance{});
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(QJsonObject{{"annonces", "oui"}}), std::nullopt);
    EXPECT_EQ(EtatAvantAmbiance::depuisJSON(QJsonArray{}), std::nullopt);
}
