#pragma once

#include "windows/FenetreEtat.h"

#include <QColor>
#include <QString>

// The small signs of a window's state: the pill of headers and back faces, the aviary point,
// and whether the working comet runs.
namespace SignesEtat {

enum class Point { pulsant, rond };

struct Pastille {
    QString texte; // the state's label in capitals
    QColor teinte; // text and capsule
    Point point = Point::rond;
    bool pointFige = false; // the pulsing star stands still
};

// `gele`: the card is withdrawn or the application froze its animations.
Pastille pastille(FenetreEtat etat, const QColor &accent, bool paused, bool gele);
QColor pointVoliere(FenetreEtat etat, const QColor &accent);
// Only a working agent runs the comet around its card.
bool comete(FenetreEtat etat);

} // namespace SignesEtat
