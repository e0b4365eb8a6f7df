#include "windows/MiniCarteSpatiale.h"

#include <algorithm>

namespace MiniCarteSpatiale {

Projection projeter(const QList<QRectF> &fenetres, const QList<QRectF> &dessins, const QRectF &viewport,
                    const QSizeF &dans)
{
    // QRectF::united skips empty rectangles, the viewport included: the box is grown by hand.
    double gauche = viewport.left(), haut = viewport.top(), droite = viewport.right(),
           bas = viewport.bottom();
    for (const QList<QRectF> *liste : {&fenetres, &dessins})
        for (const QRectF &r : *liste) {
            if (r.isEmpty())
                continue;
            gauche = std::min(gauche, r.left());
            haut = std::min(haut, r.top());
            droite = std::max(droite, r.right());
            bas = std::max(bas, r.bottom());
        }
    const double mx0 = (droite - gauche) * marge, my0 = (bas - haut) * marge;
    const QRectF boite(QPointF(gauche - mx0, haut - my0), QPointF(droite + mx0, bas + my0));
    const double k =
        std::min(dans.width() / std::max(boite.width(), 1.0), dans.height() / std::max(boite.height(), 1.0));
    const double mx = (dans.width() - k * boite.width()) / 2;
    const double my = (dans.height() - k * boite.height()) / 2;
    const auto placer = [&](const QRectF &r) {
        return QRectF(mx + k * (r.left() - boite.left()), my + k * (r.top() - boite.top()),
                      std::max(k * r.width(), coteMin), std::max(k * r.height(), coteMin));
    };
    Projection p;
    for (const QRectF &r : fenetres)
        p.fenetres.append(placer(r));
    for (const QRectF &r : dessins)
        p.dessins.append(placer(r));
    p.viewport = placer(viewport);
    return p;
}

} // namespace MiniCarteSpatiale
