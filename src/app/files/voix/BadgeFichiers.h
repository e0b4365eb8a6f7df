#pragma once

#include "files/ArbreTouche.h"
#include "headless/Jalons.h"

#include <QString>

#include <optional>

class AppState;

// The lines an agent added and removed, as its header badge shows them.
namespace BadgeFichiers {

// The touched sections' leaves summed; none when both totals are zero.
std::optional<SommeFichiers> somme(const std::optional<ArbreTouche> &arbre);

// "+12 −3", with the minus sign U+2212.
QString texte(const SommeFichiers &somme);

// Refreshes every agent's totals with a folder, at most once per agent every 1.5 s: from its
// own turn-0 checkpoint, else from the whole folder's git state. Returns at once.
void balayerSommesFichiers(AppState &app);

} // namespace BadgeFichiers
