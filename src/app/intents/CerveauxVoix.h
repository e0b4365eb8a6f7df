#pragma once

#include <QString>

class AppState;

// The brains as the voice tells them: which one drives the routing, and what is left of each.
namespace CerveauxVoix {
// The available brains with their quota, else their health.
QString ligneQuotas(const AppState &app);
// The routing's primary brain, and until when it rests when its window is spent.
QString ligneCerveauCourant(const AppState &app);
} // namespace CerveauxVoix
