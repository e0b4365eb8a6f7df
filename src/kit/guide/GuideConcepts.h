#pragma once

#include "kit/guide/FicheGuide.h"

// The guide's concept sheets: how the cockpit's main mechanisms work under the hood, for an
// experienced reader.
namespace GuideConcepts {

const FicheGuide &porteDeCommande();
const FicheGuide &memoireDuPlateau();
const FicheGuide &hermes();
const FicheGuide &missions();
const FicheGuide &scenes();
const FicheGuide &agentsDistants();

const QList<FicheGuide> &fiches();

} // namespace GuideConcepts
