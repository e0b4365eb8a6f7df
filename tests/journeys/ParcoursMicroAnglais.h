#pragma once

#include "journeys/Parcours.h"
#include "support/PulsePrive.h"

#include <memory>

namespace wxtest {

// An English cockpit whose microphone is as a desktop has it: a 48 kHz stereo PulseAudio null
// sink whose monitor is itself the default input, where the journey plays espeak-ng's words.
class ParcoursMicroAnglais : public Parcours {
protected:
    static void ouvrirAvecMicro()
    {
        s_pulse = std::make_unique<PulsePrive>(PulsePrive::Micro::moniteur48k);
        s_sonPret = s_pulse->demarrer();
        ouvrirCockpit({"claude"}, [](CockpitReel &k) {
            s_pulse->brancher(k.env);
            // English: what is said goes through the English recogniser.
            k.env.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en_US"));
            k.env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        });
    }
    static void TearDownTestSuite()
    {
        Parcours::TearDownTestSuite();
        s_pulse.reset();
    }

    static inline std::unique_ptr<PulsePrive> s_pulse;
    static inline bool s_sonPret = false;
};

} // namespace wxtest
