#pragma once

#include "kit/companions/HumeurCompagnon.h"
#include "orb/OrbSpec.h"

#include <QColor>
#include <QString>

#include <optional>

class AppState;

// How lively the companion's orb may be: in front, behind another application, or frozen
// while the canvas cannot be seen.
enum class RegimeCompagnon { devant, arrierePlan, fige };

namespace Compagnon {

// The thresholds the companion decides its mood with, in seconds.
inline constexpr double seuilSouci = 45, seuilSomnolence = 75, seuilSommeil = 240;

RegimeCompagnon regime(bool animationsPaused, bool appActive);
QString toRaw(RegimeCompagnon r);
std::optional<RegimeCompagnon> regimeFromRaw(const QString &brut);

// The orb a mood is drawn as, at a side of `taille` points.
struct Orbe {
    OrbState etat = OrbState::breathing;
    OrbSize taille = OrbSize::px64;
    bool pause = false;
    double intervalle = 1.0 / 30; // the shortest time between two frames, in seconds
    QColor teinte;                // multiplies the orb's light ink
    bool operator==(const Orbe &) const = default;
};
Orbe orbe(HumeurCompagnon humeur, double taille, bool reduireMouvement, RegimeCompagnon regime);

// "Compagnon — au travail": the catalogue's word, then the mood's status, which stays French.
QString libelleAccessible(HumeurCompagnon humeur);

// What the cockpit is doing now, read afresh at each call. GUI thread only.
SignauxCompagnon signauxCompagnon(const AppState &app);

} // namespace Compagnon
