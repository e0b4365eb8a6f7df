#pragma once

#include "campaigns/RapportCampagneVoix.h"

#include <QList>
#include <QStringList>

// The verdict of a voice campaign: its measures against the thresholds. No deviation is a pass.
namespace AssertionsCampagne {

QStringList ecarts(const QList<MesureTourCampagne> &mesures, int toursAttendus, const SeuilsCampagne &seuils,
                   int watchdogs, bool budgetDepasse, const QStringList &erreurs, bool factureALaMinute);

// At least one turn from `premierTourCache` on read input tokens, and every such turn hit the cache.
bool cacheOK(const QList<MesureTourCampagne> &mesures, const SeuilsCampagne &seuils);

} // namespace AssertionsCampagne
