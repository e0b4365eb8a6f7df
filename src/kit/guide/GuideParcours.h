#pragma once

#include "kit/guide/FicheGuide.h"

// The guide's walkthroughs, in the order a new user meets the tasks they teach. The first,
// "Parler au cockpit", is where the tutorial's closing words send the user.
namespace GuideParcours {

const FicheGuide &parlerAuCockpit();
const FicheGuide &laVoixOuLeTexte();
const FicheGuide &faireTravaillerUnAgent();
const FicheGuide &parlerAHermes();
const FicheGuide &lancerUneMission();
const FicheGuide &laMemoirePartagee();
const FicheGuide &voirCeQuOnAChange();
const FicheGuide &attendreEtEtrePrevenu();

const QList<FicheGuide> &fiches();

} // namespace GuideParcours
