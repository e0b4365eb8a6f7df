#pragma once

#include <QString>

#include <optional>

struct SortieParDefaut;

// Whether the cockpit's voice comes out of something only the user hears (headphones): the
// long conversation then keeps the microphone open while it speaks.
namespace AudioSorties {
// Headset words in the device's name.
bool nomDeCasque(const QString &nom);
// The rule over what the sound server says; no server: loudspeakers.
bool estPrivee(const std::optional<SortieParDefaut> &sortie);
// The default output now.
bool casquePrive();
} // namespace AudioSorties
