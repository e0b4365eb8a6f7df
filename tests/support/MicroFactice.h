#pragma once

#include "voice/VoiceDevices.h"

#include <functional>
#include <optional>
#include <vector>

namespace wxtest {

// A 16 kHz mono microphone the test or bench drives: it starts when asked and hands its tap
// whatever is fed to `tap`.
class MicroFactice final : public MicroVoix {
public:
    bool existe() const override { return present; }
    int canaux() const override { return 1; }
    int hz() const override { return 16000; }
    bool enMarche() const override { return marche; }
    std::optional<QString> demarrer() override
    {
        marche = true;
        return std::nullopt;
    }
    void arreter() override { marche = false; }
    void poserTap(std::function<void(const std::vector<float> &)> t) override { tap = std::move(t); }
    bool choisirEntree(const QString &) override { return true; }

    bool present = true;
    bool marche = false;
    std::function<void(const std::vector<float> &)> tap;
};

} // namespace wxtest
