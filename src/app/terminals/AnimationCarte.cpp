#include "terminals/AnimationCarte.h"

#include <numbers>

namespace AnimationsCarte {

namespace {

// SpringAnimation advances in fixed steps of 16 ms: each step adds spring × distance −
// damping × velocity to the velocity (mass 1), then moves by velocity × 0.016 s.
constexpr double pasQt = 0.016;

} // namespace

QString toRaw(AnimationCarte a)
{
    switch (a) {
    case AnimationCarte::aucune: break;
    case AnimationCarte::ressort: return QStringLiteral("ressort");
    case AnimationCarte::fondu: return QStringLiteral("fondu");
    }
    return {};
}

RessortQt ressortQt(double reponse, double amortissement)
{
    // Per second, that step is x'' = (spring / pas) · distance − (damping / pas) · x'; a spring
    // of period T and damping fraction ζ is x'' = ω² · distance − 2ζω · x', with ω = 2π / T.
    const double omega = 2 * std::numbers::pi / reponse;
    return {.spring = omega * omega * pasQt, .damping = 2 * amortissement * omega * pasQt};
}

} // namespace AnimationsCarte
