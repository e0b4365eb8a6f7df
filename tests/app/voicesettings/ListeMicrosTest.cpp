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
