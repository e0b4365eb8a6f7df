#pragma once

#include "kit/voice/MondeVoix.h"

// Whether a new snapshot of the cockpit must refresh the conversation's instructions.
namespace MondeFrais {

// Any field differs, lists compared in order (agents reordered count as a change).
bool doitRafraichir(const MondeVoix &courant, const MondeVoix &nouveau);

} // namespace MondeFrais
