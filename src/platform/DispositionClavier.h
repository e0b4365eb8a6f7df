#pragma once

#include <QString>

#include <optional>

// How the keyboard layout in force uses the right Alt key. On most European layouts it is
// AltGr (the level-three shift that types @ # { } [ ] | \ ~ €), which no push-to-talk key may be.
namespace DispositionClavier {

// The layout the X display uses now (its active group), read through XKB; none without an X
// display or without the XKB extension.
std::optional<bool> altGrSurLAffichage();

// The same for a layout named as setxkbmap names it ("fr", "us" with "altgr-intl", options
// such as "lv3:ralt_switch"), compiled from the system's XKB data; none when it does not compile.
std::optional<bool> altGrPour(const QString &disposition, const QString &variante = {}, const QString &options = {});

} // namespace DispositionClavier
