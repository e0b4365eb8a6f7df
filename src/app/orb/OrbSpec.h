#pragma once

#include "orb/OrbGenerateurs.h"

#include <QString>

#include <array>
#include <optional>

// The orb's vocabulary: nine states, each drawn in the mode at the same position; two sizes,
// whose raw value is the edge of the nominal box.
enum class OrbState { working, searching, solving, listening, connecting, weaving, composing, breathing, shaping };
enum class OrbMode { orbits, globe, rubik, wave, web, braid, ribbon, ring, morph };
enum class OrbSize { px64 = 64, px20 = 20 };

namespace OrbSpec {

inline constexpr std::array<OrbState, 9> tousLesEtats{OrbState::working,    OrbState::searching, OrbState::solving,
                                                      OrbState::listening,  OrbState::connecting, OrbState::weaving,
                                                      OrbState::composing, OrbState::breathing, OrbState::shaping};
inline constexpr std::array<OrbMode, 9> tousLesModes{OrbMode::orbits, OrbMode::globe,  OrbMode::rubik,
                                                     OrbMode::wave,   OrbMode::web,    OrbMode::braid,
                                                     OrbMode::ribbon, OrbMode::ring,   OrbMode::morph};
inline constexpr std::array<OrbSize, 2> toutesLesTailles{OrbSize::px64, OrbSize::px20};

QString toRaw(OrbState e);
QString toRaw(OrbMode m);
int toRaw(OrbSize t);
std::optional<OrbState> etatFromRaw(const QString &brut);
std::optional<OrbMode> modeFromRaw(const QString &brut);
std::optional<OrbSize> tailleFromRaw(int brut);
// The state as the orb's accessibility label reads it ("Thinking…" for breathing).
QString label(OrbState e);
OrbMode mode(OrbState e);

// A mode's preset at one size: its pace, how its counts and radii scale, and the values set
// over everything else.
struct Preset {
    double speed = 1, count = 1, size = 1;
    OrbOpts extra;
};
const OrbOpts &baseProfile(OrbMode m);
const Preset &preset(OrbMode m, OrbSize t);

} // namespace OrbSpec

// What a generator receives for a state and size, and the pace of its time.
struct ResolvedPreset {
    OrbMode mode = OrbMode::orbits;
    double speed = 1;
    OrbOpts opts;
    bool operator==(const ResolvedPreset &) const = default;
};

// Resolved once per state and size for the whole process, under one lock: any thread.
ResolvedPreset resolvePreset(OrbState etat, OrbSize taille);
// How many resolutions were computed rather than found (a cache that works keeps it at 18 at most).
int resolutionsCalculees();
// One frame; t already runs at the preset's pace.
OrbFrame orbFrame(OrbState etat, OrbSize taille, double t);
OrbFrame orbFrame(const ResolvedPreset &preset, double taille, double t);
