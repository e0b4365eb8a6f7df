#pragma once

#include "voice/VoiceDevices.h"

#include <functional>
#include <optional>
#include <vector>

namespace wxtest {

// A microphone the test or bench drives: it starts when asked and hands its taps whatever is
// fed to `tap` (16 kHz mono) or `tapNatif` (channel 0 at the device's rate, `frequence`).
class MicroFactice final : public MicroVoix {
public:
    bool existe() const override { return present; }
    int canaux() const override { return 1; }
    int hz() const override { return frequence; }
    bool enMarche() const override { return marche; }
    std::optional<QString> demarrer() override
    {
        marche = true;
        return std::nullopt;
    }
    void arreter() override { marche = false; }
    void poserTap(std::function<void(const std::vector<float> &)> t) override
    {
        tapNatif = {};
        tap = std::move(t);
    }
    void poserTapNatif(std::function<void(const std::vector<float> &, int)> t) override
    {
        tap = {};
        tapNatif = std::move(t);
    }
    bool choisirEntree(const QString &) override { return true; }

    bool present = true;
    bool marche = false;
    int frequence = 16000;
    std::function<void(const std::vector<float> &)> tap;
    std::function<void(const std::vector<float> &, int)> tapNatif;
};

} // namespace wxtest
