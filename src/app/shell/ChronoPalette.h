#pragma once

// Stall probe of the command palette's trace. The palette (root view) installs the real probe;
// the launch sequence only asks for it.
namespace ChronoPalette {

using Sonde = void (*)();
void installerSonde(Sonde sonde);
void demarrerSonde();

} // namespace ChronoPalette
