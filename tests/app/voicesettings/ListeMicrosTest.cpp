#include "voicesettings/ListeMicros.h"

#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

TEST(ListeMicros, aChosenInputReadsByItsNameOrAsUnplugged)
{
    const wxtest::EnFrancais francais;
    const QList<Micro> micros = {
        {"alsa_input.pci", "Micro interne"}, {"alsa_input.usb", "Casque USB"}, {"alsa_input.usb", "Doublon"}};
    const QList<std::tuple<QString, QList<Micro>, QString>> cas = {
        {"alsa_input.usb", micros, "Casque USB"},
        {"alsa_input.pci", micros, "Micro interne"},
        {"bluez_input.42", micros, "bluez_input.42 — débranché"},
        {"alsa_input.pci", {}, "alsa_input.pci — débranché"},
        {"", micros, "Défaut système"},
        {"", {}, "Défaut système"},
    };
    for (const auto &[uid, liste, nom] : cas)
        EXPECT_EQ(ListeMicros::nom(uid, liste), nom) << uid.toStdString();
}

} // namespace

#include "voicesettings/Vumetre.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ListeMicros, thePickerOffersTheDefaultFirstAndEachDeviceOnce)
{
    const wxtest::EnFrancais francais;
    const Micro defaut = Micro::defautSysteme();
    EXPECT_EQ(ListeMicros::affichables({}), QList<Micro>{defaut});
    const QList<Micro> liste = {{"a", "Micro A"}, {"", "Sans uid"}, {"b", "Micro B"}, {"a", "Doublon de A"}};
    EXPECT_EQ(ListeMicros::affichables(liste), (QList<Micro>{defaut, {"a", "Micro A"}, {"b", "Micro B"}}));

    const QList<std::pair<QString, QString>> resolus = {{"b", "b"}, {"", ""}, {"c", ""}};
    for (const auto &[choisi, attendu] : resolus)
        EXPECT_EQ(ListeMicros::resolu(choisi, liste), attendu) << choisi.toStdString();
}

TEST(Vumetre, levelIsTwelveTimesTheRmsOfChannelZeroCapped)
{
    std::vector<float> silence(Vumetre::trame, 0.f);
    EXPECT_EQ(Vumetre::niveau(silence.data(), Vumetre::trame), 0.f);
    EXPECT_EQ(Vumetre::niveau(silence.data(), 0), 0.f);

    std::vector<float> carre(Vumetre::trame);
    for (int i = 0; i < Vumetre::trame; ++i)
        carre[i] = (i / 8) % 2 ? 1.f : -1.f;
    EXPECT_EQ(Vumetre::niveau(carre.data(), Vumetre::trame), 1.f);

    // Quiet stereo: channel 0 at 0.01 (RMS 0.01 → 0.12), channel 1 loud and ignored.
    std::vector<float> stereo(2 * Vumetre::trame);
    for (int i = 0; i < Vumetre::trame; ++i) {
        stereo[2 * i] = i % 2 ? 0.01f : -0.01f;
        stereo[2 * i + 1] = 1.f;
    }
    EXPECT_NEAR(Vumetre::niveau(stereo.data(), Vumetre::trame, 2), 0.12f, 1e-5);
}

TEST(Vumetre, aRiseShowsAtOnceAndAFallDecaysByPointSixFiveABuffer)
{
    double affiche = Vumetre::suivant(0, 0.8);
    EXPECT_DOUBLE_EQ(affiche, 0.8);
    for (const double attendu : {0.52, 0.338, 0.2197}) {
        affiche = Vumetre::suivant(affiche, 0);
        EXPECT_NEAR(affiche, attendu, 1e-12);
    }
    EXPECT_DOUBLE_EQ(Vumetre::suivant(affiche, 0.9), 0.9);
}

TEST(Vumetre, verdictBandsAndGaugeSegments)
{
    const wxtest::EnFrancais francais;
    const QList<std::pair<double, QString>> verdicts = {
        {0, "silence — le micro n'entend rien"},       {0.0199, "silence — le micro n'entend rien"},
        {0.02, "faible — parlez un peu plus fort"},     {0.1199, "faible — parlez un peu plus fort"},
        {0.12, "bon niveau"},                           {0.7499, "bon niveau"},
        {0.75, "saturé — éloignez-vous du micro"},      {1, "saturé — éloignez-vous du micro"},
        {std::nan(""), "saturé — éloignez-vous du micro"},
    };
    for (const auto &[niveau, texte] : verdicts)
        EXPECT_EQ(Vumetre::etiquette(niveau), texte) << niveau;

    const QList<std::pair<double, int>> segments = {{0, 0},     {0.5, 10},   {0.025, 1}, {0.84, 17}, {0.85, 17},
                                                    {0.875, 18}, {1, 20},    {3, 20},    {-0.4, 0}};
    for (const auto &[niveau, allumes] : segments)
        EXPECT_EQ(Vumetre::allumes(niveau), allumes) << niveau;
}

} // namespace
