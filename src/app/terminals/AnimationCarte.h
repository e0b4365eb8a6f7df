#pragma once

#include <QString>

// The animation that goes with a change of a terminal card: turning it over springs,
// switching it to the conversation fades; any other change shows at once.
enum class AnimationCarte { aucune, ressort, fondu };

namespace AnimationsCarte {

// "" for none, "ressort", "fondu": what the views read.
QString toRaw(AnimationCarte a);

// The turn's spring: the period of its undamped swing, and the fraction of critical damping.
inline constexpr double reponseRessort = 0.55;
inline constexpr double amortissementRessort = 0.82;
// The conversation switch: an ease-in-out of this length, in milliseconds.
inline constexpr int dureeFonduMs = 220;

// Qt Quick's SpringAnimation takes a stiffness and a damping per step of its own, not a
// period and a damping fraction: these are the values that swing like the spring above.
struct RessortQt {
    double spring = 0;
    double damping = 0;
    bool operator==(const RessortQt &) const = default;
};
RessortQt ressortQt(double reponse, double amortissement);

} // namespace AnimationsCarte
