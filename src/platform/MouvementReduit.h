#pragma once

#include <optional>

// The desktop asks for reduced motion: GNOME's "enable-animations" switched off. Where the
// desktop has no such setting, motion is not reduced.
namespace MouvementReduit {

bool actif();
// Tests put their own answer in place (none gives the desktop's back).
void simuler(std::optional<bool> valeur);

} // namespace MouvementReduit
