#include "kit/theme/FormeMarque.h"

#include <algorithm>

namespace FormeMarque {

QPainterPath chemin(const MarqueEditeur &marque, const QRectF &rect)
{
    QPainterPath chemin;
    chemin.setFillRule(Qt::OddEvenFill);
    const auto segments = marque.segments();
    if (!segments)
        return chemin;

    const QRectF carre(0, 0, MarqueEditeur::cote, MarqueEditeur::cote);
    const std::optional<QRectF> cadre = marque.cadre();
    // contains() of QRectF treats touching edges as inside, which is what a mark drawn
    // edge to edge wants.
    const QRectF source =
        (!cadre || (carre.contains(cadre->topLeft()) && carre.contains(cadre->bottomRight()))) ? carre
                                                                                               : *cadre;
    const double cote = std::max(source.width(), source.height());
    const double k = cote > 0 ? std::min(rect.width(), rect.height()) / cote : 0;
    const double ox = rect.center().x() - k * source.center().x();
    const double oy = rect.center().y() - k * source.center().y();
    auto placer = [&](PointTrace p) { return QPointF(ox + k * p.x, oy + k * p.y); };

    for (const QList<SegmentTrace> &trace : *segments) {
        for (const SegmentTrace &s : trace) {
            if (const auto *a = std::get_if<Segments::Aller>(&s))
                chemin.moveTo(placer(a->point));
            else if (const auto *l = std::get_if<Segments::Ligne>(&s))
                chemin.lineTo(placer(l->point));
            else if (const auto *c = std::get_if<Segments::Courbe>(&s))
                chemin.cubicTo(placer(c->controle1), placer(c->controle2), placer(c->fin));
            else
                chemin.closeSubpath();
        }
    }
    return chemin;
}

} // namespace FormeMarque
