#pragma once

#include "kit/voice/CumulVoixDuJour.h"

#include <QDateTime>

// The day's voice conversations, kept in the settings under "cumulVoixDuJour" as JSON text,
// the day counted in the local time zone.
namespace CoutVoixDuJour {
CumulVoixDuJour courant();
// One more conversation at that cost.
void ajouter(double usd, const QDateTime &le);
} // namespace CoutVoixDuJour
