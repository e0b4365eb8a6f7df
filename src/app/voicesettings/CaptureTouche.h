#pragma once

#include "voice/ToucheGeste.h"

#include <functional>
#include <optional>

// Listens for the new key of one gesture. A key pressed with modifiers held binds that chord
// at the key; a modifier pressed and released with nothing else meanwhile binds the modifier
// alone (right Alt alone: 61 with the Alt flag). Escape ends it; a refused key keeps it listening.
class CaptureTouche {
public:
    struct Evenement {
        bool appui = true;
        std::optional<int> code; // the key's stored code; none for a key no table knows
        quint64 modificateurs = 0;
        bool repetition = false;
    };
    enum class Issue { ecoute, acceptee, annulee };

    // Offers a key to the store: true when it was accepted and saved.
    using Proposer = std::function<bool(const ToucheGeste &)>;

    Issue traiter(const Evenement &e, const Proposer &proposer);

    // The flag a modifier key stands for, 0 for any other key.
    static quint64 drapeauDe(int code);

private:
    std::optional<int> m_modificateurSeul; // pressed, and nothing else since
};

// Whether a key field listens anywhere: the voice keys then start nothing.
namespace EcouteToucheVoix {
bool active();
void poser(bool active);
} // namespace EcouteToucheVoix

// The reserved keys the keys section names, each one refused by ValidationTouche.
namespace TouchesPrises {
QList<ToucheGeste> nommees();
QString ligne();
} // namespace TouchesPrises
