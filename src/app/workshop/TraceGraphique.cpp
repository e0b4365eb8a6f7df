#include "workshop/TraceGraphique.h"

#include "cards/Palette.h"
#include "workshop/VuesGenerees.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double jourMs = 86400000.0;
constexpr double margeGauche = 26;
constexpr double margeBas = 4;

QColor couleurNommee(const QString &nom)
{
    return Palette::couleur(VuesGenerees::couleurDepuisNom(nom).value_or(Palette::Couleur::orchestrator));
}

QString etiquette(double v) { return VuesGenerees::shortNumber(v); }

} // namespace

TraceGraphique::TraceGraphique(QQuickItem *parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void TraceGraphique::setGraphique(const QVariantMap &g)
{
    if (g == m_graphique)
        return;
    m_graphique = g;
    emit changed();
    update();
}

void TraceGraphique::setKind(const QString &k)
{
    if (k == m_kind)
        return;
    m_kind = k;
    emit changed();
    update();
}

void TraceGraphique::setZenT(double t)
{
    if (t == m_zenT)
        return;
    m_zenT = t;
    emit changed();
    update();
}

void TraceGraphique::paint(QPainter *p)
{
    const QVariantList live = m_graphique.value(QStringLiteral("live")).toList();
    const QVariantList jours = m_graphique.value(QStringLiteral("jours")).toList();
    const double yMax = std::max(1e-9, m_graphique.value(QStringLiteral("yMax")).toDouble());
    if (live.isEmpty() || jours.isEmpty())
        return;
    p->setRenderHint(QPainter::Antialiasing);
    const QRectF zone(margeGauche, 4, width() - margeGauche - 2, height() - 4 - margeBas);
    const bool barres = m_kind == QStringLiteral("bars");
    const double t0 = jours.first().toDouble();
    const double t1 = jours.last().toDouble() + jourMs;
    double tMin = t0, tMax = t1;
    if (!barres) {
        tMin = std::numeric_limits<double>::max();
        tMax = std::numeric_limits<double>::lowest();
        for (const QVariant &trace : live)
            for (const QVariant &pt : trace.toMap().value(QStringLiteral("points")).toList()) {
                tMin = std::min(tMin, pt.toMap().value(QStringLiteral("t")).toDouble());
                tMax = std::max(tMax, pt.toMap().value(QStringLiteral("t")).toDouble());
            }
        if (tMax <= tMin) {
            tMin -= jourMs / 2;
            tMax += jourMs / 2;
        }
    }
    const auto X = [&](double t) { return zone.left() + (t - tMin) / (tMax - tMin) * zone.width(); };
    const auto Y = [&](double v) { return zone.bottom() - std::clamp(v / yMax, -0.05, 1.05) * zone.height(); };

    // Value grid and labels.
    QColor grille = Palette::couleur(Palette::Couleur::stroke);
    QFont police = p->font();
    police.setPixelSize(8);
    p->setFont(police);
    for (const QVariant &g : m_graphique.value(QStringLiteral("graduations")).toList()) {
        const double y = Y(g.toDouble());
        p->setPen(QPen(grille, 0.5));
        p->drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        p->setPen(Palette::couleur(Palette::Couleur::textFaint));
        p->drawText(QRectF(0, y - 6, margeGauche - 4, 12), Qt::AlignRight | Qt::AlignVCenter, etiquette(g.toDouble()));
    }
    // One grid line and tick per day, no labels.
    for (const QVariant &j : jours) {
        const double x = X(j.toDouble());
        if (x < zone.left() - 0.5 || x > zone.right() + 0.5)
            continue;
        p->setPen(QPen(grille, 0.5));
        p->drawLine(QPointF(x, zone.top()), QPointF(x, zone.bottom() + 3));
    }

    const double largeurBarre = std::max(2.0, zone.width() / double(jours.size()) * 0.6 / 1.0);
    for (const QVariant &traceV : live) {
        const QVariantMap trace = traceV.toMap();
        const QColor c = couleurNommee(trace.value(QStringLiteral("couleur")).toString());
        const QVariantList points = trace.value(QStringLiteral("points")).toList();
        if (barres) {
            for (const QVariant &ptV : points) {
                const QVariantMap pt = ptV.toMap();
                const double jour = jours.first().toDouble()
                                    + std::floor((pt.value(QStringLiteral("t")).toDouble() - t0) / jourMs) * jourMs;
                const double base = pt.value(QStringLiteral("base")).toDouble();
                const double v = pt.value(QStringLiteral("v")).toDouble();
                const double cx = X(jour + jourMs / 2);
                QColor remplissage = c;
                remplissage.setAlphaF(0.85f);
                p->fillRect(QRectF(QPointF(cx - largeurBarre / 2, Y(base + v)), QPointF(cx + largeurBarre / 2, Y(base)))
                                .normalized(),
                            remplissage);
            }
            continue;
        }
        const bool aire = m_kind == QStringLiteral("area");
        QPainterPath ligne, surface;
        for (int i = 0; i < points.size(); ++i) {
            const QVariantMap pt = points[i].toMap();
            const double base = aire ? pt.value(QStringLiteral("base")).toDouble() : 0;
            const QPointF q(X(pt.value(QStringLiteral("t")).toDouble()), Y(base + pt.value(QStringLiteral("v")).toDouble()));
            i == 0 ? ligne.moveTo(q) : ligne.lineTo(q);
        }
        if (aire) {
            surface = ligne;
            for (int i = int(points.size()) - 1; i >= 0; --i) {
                const QVariantMap pt = points[i].toMap();
                surface.lineTo(X(pt.value(QStringLiteral("t")).toDouble()), Y(pt.value(QStringLiteral("base")).toDouble()));
            }
            surface.closeSubpath();
            QColor voile = c;
            voile.setAlphaF(0.25f);
            p->fillPath(surface, voile);
        }
        p->setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        if (points.size() == 1)
            p->drawEllipse(ligne.currentPosition(), 1.5, 1.5);
        else
            p->drawPath(ligne);
    }
}

void CourbeSpark::setPoints(const QVariantList &p)
{
    m_points = p;
    emit changed();
    update();
}

void CourbeSpark::paint(QPainter *p)
{
    if (m_points.size() < 4)
        return;
    QPainterPath chemin;
    chemin.moveTo(m_points[0].toDouble(), m_points[1].toDouble());
    for (qsizetype i = 2; i + 1 < m_points.size(); i += 2)
        chemin.lineTo(m_points[i].toDouble(), m_points[i + 1].toDouble());
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(couleur(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p->drawPath(chemin);
}
