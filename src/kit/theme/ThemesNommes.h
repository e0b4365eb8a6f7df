#pragma once

#include "kit/theme/ThemeNomme.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The fixed catalogue of named themes and how a spoken or typed name finds one.
namespace ThemesNommes {

inline constexpr QStringView defaut = u"encre"; // identifier of the default theme

const QList<ThemeNomme> &tous(); // built once, catalogue order
QList<ThemeNomme> clairs();      // light palettes, catalogue order
QList<ThemeNomme> sombres();     // dark palettes, catalogue order

// Exact identifier match; anything else (or nothing) falls back to the default theme.
ThemeNomme parId(const std::optional<QString> &id);

// The theme a phrase names: its identifier, or the longest alias that is the whole phrase,
// its first words or its last words. Nothing when no theme is named.
std::optional<ThemeNomme> resoudre(const QString &texte);

// Case, diacritics, apostrophes, dashes and punctuation folded away; single spaces.
QString plier(const QString &texte);

} // namespace ThemesNommes
