#pragma once

class QSettings;

// The level at which the focus music starts: its own setting, not scaled by the master level.
namespace VolumeMusique {

inline constexpr auto cle = "focus.volume";

float initial(const QSettings &reglages);
float initial(); // from the user's settings

} // namespace VolumeMusique
