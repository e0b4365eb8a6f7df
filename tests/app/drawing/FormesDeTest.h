#pragma once

#include "drawing/FormeDessin.h"

namespace wxtest {

// A shape of id "A", rank 1, in the first quick colour.
inline FormeDessin forme(OutilDessin outil, QList<PointDessin> points, double epaisseur = 2.5, QString texte = {})
{
    FormeDessin f;
    f.id = QStringLiteral("A");
    f.outil = outil;
    f.points = std::move(points);
    f.couleur = QStringLiteral("#d8b45a");
    f.epaisseur = epaisseur;
    f.texte = std::move(texte);
    f.rang = 1;
    return f;
}

} // namespace wxtest
