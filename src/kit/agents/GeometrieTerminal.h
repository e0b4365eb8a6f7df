#pragma once

#include "kit/agents/GrilleTerminal.h"

#include <QSizeF>

// Bounds of a terminal grid, the grid that fits a view, and when to resize.
namespace GeometrieTerminal {

inline constexpr int colsMin = 20;
inline constexpr int colsMax = 500;
inline constexpr int rowsMin = 4;
inline constexpr int rowsMax = 200;

// Whole cells that fit `taille` (points), within the bounds; 80 by 24 when the cell size
// is unusable.
GrilleTerminal grille(QSizeF taille, QSizeF cellule);

bool doitRedimensionner(const GrilleTerminal &courant, const GrilleTerminal &voulu);

} // namespace GeometrieTerminal
