#pragma once

#include "kit/guide/FicheGuide.h"

// The guide's way out of the seven failures met most often; each sheet goes through its
// checks cheapest and least destructive first.
namespace GuideDepannage {

const FicheGuide &voixMuette();
const FicheGuide &plateauEnDesordre();
const FicheGuide &mauvaiseCible();
const FicheGuide &agentSourd();
const FicheGuide &porteFermee();
const FicheGuide &cliAbsent();
const FicheGuide &hoteDistantMuet();

const QList<FicheGuide> &fiches();

} // namespace GuideDepannage
