#include "console/TraceCausalite.h"

#include <QLineF>

#include <algorithm>

namespace TraceCausalite {

std::optional<QPointF> surLeBord(const std::optional<QPointF> &p, QSizeF viewport)
{
    const double w = viewport.width(), h = viewport.height();
    if (!p || !(w > 1) || !(h > 1))
        return std::nullopt;
    const double x = std::clamp(p->x(), 0.0, w), y = std::clamp(p->y(), 0.0, h);
    const double m = std::min({x, w - x, y, h - y});
    if (m == x)
        return QPointF(0, y);
    if (m == w - x)
        return QPointF(w, y);
    if (m == y)
        return QPointF(x, 0);
    return QPointF(x, h);
}

Courbe courbe(FXVocalBus::SourceTrait source, QPointF cible, bool inverse, QPointF origine, QSizeF viewport,
              const std::optional<QPointF> &orbe)
{
    const double w = viewport.width(), h = viewport.height();
    QPointF s;
    switch (source) {
    case FXVocalBus::SourceTrait::orbeMicro:
        s = orbe ? *orbe - origine : QPointF(std::min(w / 2 + 420, w - 48), h - 54);
        break;
    case FXVocalBus::SourceTrait::barreCommande:
        s = QPointF(w / 2, h - 54);
        break;
    case FXVocalBus::SourceTrait::bordEcran:
        s = surLeBord(cible, viewport).value_or(QPointF(0, h / 2));
        break;
    }
    const QPointF debut = inverse ? cible : s, fin = inverse ? s : cible;
    return {debut, fin, controle(debut, fin)};
}

QPointF controle(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double l = QLineF(a, b).length();
    const QPointF milieu = (a + b) / 2;
    if (!(l > 1))
        return milieu;
    const QPointF u = d / l;
    const QPointF n = u.x() > 0 ? QPointF(u.y(), -u.x()) : QPointF(-u.y(), u.x());
    return milieu + 0.18 * l * n;
}

} // namespace TraceCausalite
