#include "shell/ChronoPalette.h"

namespace ChronoPalette {

namespace {
Sonde sondeInstallee = nullptr;
}

void installerSonde(Sonde sonde) { sondeInstallee = sonde; }

void demarrerSonde()
{
    if (sondeInstallee)
        sondeInstallee();
}

} // namespace ChronoPalette
