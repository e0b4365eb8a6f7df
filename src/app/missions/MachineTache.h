#pragma once

#include "missions/EtatTache.h"

#include <QList>

// The one table of the moves a crew task may make. A state is never its own successor.
namespace MachineTache {

// The states `depuis` may move to, in the order of the states.
const QList<EtatTache> &permises(EtatTache depuis);
bool autorisee(EtatTache depuis, EtatTache vers);

} // namespace MachineTache
