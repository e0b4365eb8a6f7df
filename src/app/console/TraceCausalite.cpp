#include "console/TraceCausalite.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace {

double lisseTrace(double v)
{
    v = std::clamp(v, 0.0, 1.0);
    return v * v * (3 - 2 * v);
}

QPointF pointBezierTrace(const TraceCausalite::Courbe &g, double p)
{
    return (1 - p) * (1 - p) * g.debut + 2 * p * (1 - p) * g.controle + p * p * g.fin;
}

} // namespace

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

QList<Forme> formes(const QList<MoteurTraits::Vol> &vols, const QDateTime &maintenant,
                    const std::function<Courbe(const MoteurTraits::Vol &)> &courbeDe)
{
    QList<Forme> l;
    for (const MoteurTraits::Vol &vol : vols) {
        const double t = double(vol.depart.msecsTo(maintenant)) / 1000 - vol.delai;
        if (!std::isfinite(t) || t < 0)
            continue;
        const double i = t / 0.35;
        if (i > 0 && i < 1) {
            const Courbe g = courbeDe(vol);
            const double f = i > 0.85 ? (1 - i) / 0.15 : 1;
            for (int k = 0; k < 9; ++k) {
                const double q = i - 0.035 * k;
                if (q <= 0)
                    break;
                const double s = 1 - k / 9.0;
                l.append({pointBezierTrace(g, lisseTrace(q)), 3 * s * s + 1.2, 0, 0.95 * s * s * f});
            }
        }
        const double j = vol.inverse ? t : t - 0.35;
        if (j >= 0 && j <= 0.4) {
            const double v = j / 0.4;
            l.append({vol.cible, 10 + 38 * lisseTrace(v), 0.4 + 2.2 * (1 - v), 0.85 * (1 - v) * (1 - v)});
        }
    }
    return l;
}

} // namespace TraceCausalite
