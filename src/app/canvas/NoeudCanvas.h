#pragma once

#include "canvas/KindNoeud.h"

#include <QList>
#include <QSizeF>
#include <QString>

// One node as the window store lists it for the layout and the views.
struct NoeudCanvas {
    QString id{};
    KindNoeud kind = KindNoeud::flux;
    double rang = 0; // smaller first
    QSizeF tailleSouhaitee{};

    bool operator==(const NoeudCanvas &) const = default;

    // By rank, then by id; a stable sort.
    static QList<NoeudCanvas> ordonnes(QList<NoeudCanvas> noeuds);
};
