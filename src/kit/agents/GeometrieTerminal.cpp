#include "kit/agents/GeometrieTerminal.h"

#include <cmath>

namespace GeometrieTerminal {

namespace {

// Clamped before the conversion to int, so a huge or infinite quotient cannot overflow;
// a quotient that is not a number (an infinite view over an infinite cell) takes the minimum.
int cellules(double vue, double cellule, int minimum, int maximum)
{
    const double n = std::floor(vue / cellule);
    if (std::isnan(n) || n < minimum)
        return minimum;
    if (n > maximum)
        return maximum;
    return int(n);
}

} // namespace

GrilleTerminal grille(QSizeF taille, QSizeF cellule)
{
    // Written so that a cell side that is not a number also fails the test.
    if (!(cellule.width() > 0) || !(cellule.height() > 0))
        return {80, 24};
    return {cellules(taille.width(), cellule.width(), colsMin, colsMax),
            cellules(taille.height(), cellule.height(), rowsMin, rowsMax)};
}

bool doitRedimensionner(const GrilleTerminal &courant, const GrilleTerminal &voulu)
{
    return courant != voulu;
}

} // namespace GeometrieTerminal
