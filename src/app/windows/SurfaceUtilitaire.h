#pragma once

#include <QString>

#include <optional>

// The utility surfaces that open as canvas windows, each under one fixed card id.
enum class SurfaceUtilitaire { musique, navigateur };

namespace SurfacesUtilitaires {
inline constexpr SurfaceUtilitaire tous[] = {SurfaceUtilitaire::musique, SurfaceUtilitaire::navigateur};
QString toRaw(SurfaceUtilitaire surface);
std::optional<SurfaceUtilitaire> fromRaw(const QString &raw);
QString cardId(SurfaceUtilitaire surface); // "card.focus", "card.browser"
std::optional<SurfaceUtilitaire> depuis(const QString &cardId);
QString nature(SurfaceUtilitaire surface); // in the interface language, at each call
QString titre(SurfaceUtilitaire surface);  // in the interface language, at each call
} // namespace SurfacesUtilitaires
