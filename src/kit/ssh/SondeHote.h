#pragma once

#include <QDateTime>

#include <optional>

// When a host's reachability is probed again, and how an unreachable host is shown.
namespace SondeHote {

inline constexpr double duree = 60.0;

bool perimee(const std::optional<QDateTime> &derniere, const QDateTime &now, double duree = SondeHote::duree);
bool grisee(std::optional<bool> joignable);

} // namespace SondeHote
