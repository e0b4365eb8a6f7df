#include "windows/TraceComete.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>

namespace {

struct Arret {
    double position;
    bool blanc;
    double opacite;
};
// Clockwise from the start angle.
constexpr Arret arrets[] = {{0, false, 0},   {0.55, false, 0.12}, {0.82, false, 0.95},
                            {0.86, true, 0.95}, {0.92, false, 0}, {1, false, 0}};

// Straight edges are cut so that the gradient's narrowest part still spans a few pieces.
constexpr double pasMax = 12;
constexpr int piecesParCoin = 6;

// Premultiplied, as the vertex colour material expects.
std::array<int, 4> premultiplie(const QColor &c)
{
    const double a = c.alphaF();
    return {int(std::lround(c.red() * a)), int(std::lround(c.green() * a)), int(std::lround(c.blue() * a)),
            int(std::lround(a * 255))};
}

void poser(QSGGeometry::ColoredPoint2D *&v, QPointF p, const std::array<int, 4> &c)
{
    v++->set(float(p.x()), float(p.y()), uchar(c[0]), uchar(c[1]), uchar(c[2]), uchar(c[3]));
}

} // namespace

TraceComete::TraceComete(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void TraceComete::setAccent(const QColor &v)
{
    if (v == m_accent)
        return;
    m_accent = v;
    emit changeTrace();
    update();
}

void TraceComete::setPhase(double v)
{
    if (v == m_phase)
        return;
    m_phase = v;
    emit changeTrace();
    update();
}

void TraceComete::setRayon(double v)
{
    if (v == m_rayon)
        return;
    m_rayon = v;
    emit changeTrace();
    update();
}

void TraceComete::geometryChange(const QRectF &nouvelle, const QRectF &ancienne)
{
    QQuickItem::geometryChange(nouvelle, ancienne);
    if (nouvelle.size() != ancienne.size())
        update();
}

double TraceComete::position(QPointF point, QPointF centre, double phase)
{
    // The view's y axis points down, so the angle grows clockwise on screen.
    const double tour = std::atan2(point.y() - centre.y(), point.x() - centre.x()) / (2 * M_PI) - phase;
    return tour - std::floor(tour);
}

QColor TraceComete::couleur(double position, const QColor &accent)
{
    const auto teinte = [&](const Arret &a) {
        QColor c = a.blanc ? QColor(Qt::white) : accent;
        c.setAlphaF(float(a.opacite));
        return c;
    };
    const double t = std::clamp(position, 0.0, 1.0);
    for (size_t i = 1; i < std::size(arrets); ++i) {
        if (t > arrets[i].position)
            continue;
        const Arret &a = arrets[i - 1], &b = arrets[i];
        const double k = b.position > a.position ? (t - a.position) / (b.position - a.position) : 0;
        const QColor ca = teinte(a), cb = teinte(b);
        // Mixed as the painter mixes gradient stops: premultiplied.
        const double alpha = ca.alphaF() + (cb.alphaF() - ca.alphaF()) * k;
        const auto canal = [&](double x, double y) {
            const double pm = x * ca.alphaF() + (y * cb.alphaF() - x * ca.alphaF()) * k;
            return alpha > 0 ? std::clamp(pm / alpha, 0.0, 1.0) : x;
        };
        return QColor::fromRgbF(float(canal(ca.redF(), cb.redF())), float(canal(ca.greenF(), cb.greenF())),
                                float(canal(ca.blueF(), cb.blueF())), float(alpha));
    }
    return teinte(arrets[std::size(arrets) - 1]);
}

QList<TraceComete::Point> TraceComete::ligne(QSizeF taille, double rayonCoins)
{
    // The stroke lies from the edge to 2 points inside: its middle runs 1 point in.
    const QRectF r = QRectF(QPointF(0, 0), taille).adjusted(1, 1, -1, -1);
    QList<Point> points;
    if (r.width() <= 0 || r.height() <= 0)
        return points;
    const double rayon = std::clamp(std::min({rayonCoins, taille.width() / 2, taille.height() / 2}) - 1, 0.0,
                                    std::min(r.width(), r.height()) / 2);
    const auto droite = [&](QPointF de, QPointF a, QPointF normale) {
        const double longueur = std::hypot(a.x() - de.x(), a.y() - de.y());
        const int n = std::max(1, int(std::ceil(longueur / pasMax)));
        for (int i = 0; i < n; ++i)
            points.push_back({de + (a - de) * (double(i) / n), normale});
    };
    const auto coin = [&](QPointF centre, double depart) {
        for (int i = 0; i < piecesParCoin; ++i) {
            const double angle = depart + (M_PI / 2) * i / piecesParCoin;
            const QPointF n(std::cos(angle), std::sin(angle));
            points.push_back({centre + n * rayon, n});
        }
    };
    // Clockwise on screen from the top-left corner's end.
    droite({r.left() + rayon, r.top()}, {r.right() - rayon, r.top()}, {0, -1});
    coin({r.right() - rayon, r.top() + rayon}, -M_PI / 2);
    droite({r.right(), r.top() + rayon}, {r.right(), r.bottom() - rayon}, {1, 0});
    coin({r.right() - rayon, r.bottom() - rayon}, 0);
    droite({r.right() - rayon, r.bottom()}, {r.left() + rayon, r.bottom()}, {0, 1});
    coin({r.left() + rayon, r.bottom() - rayon}, M_PI / 2);
    droite({r.left(), r.bottom() - rayon}, {r.left(), r.top() + rayon}, {-1, 0});
    coin({r.left() + rayon, r.top() + rayon}, M_PI);
    points.push_back(points.first());
    return points;
}

std::array<std::array<int, 4>, 6> TraceComete::teintes(const QColor &trait, const QColor &accent)
{
    QColor halo = accent;
    halo.setAlphaF(float(opaciteHalo * trait.alphaF()));
    QColor rien = accent;
    rien.setAlphaF(0);
    const auto h = premultiplie(halo), t = premultiplie(trait), r = premultiplie(rien);
    return {r, h, t, t, h, r};
}

QList<TraceComete::Coupe> TraceComete::coupes(QSizeF taille, double rayon, double phase, const QColor &accent)
{
    const QList<Point> points = ligne(taille, rayon);
    const QPointF centre(taille.width() / 2, taille.height() / 2);
    QList<Coupe> toutes;
    toutes.reserve(points.size());
    for (const Point &pt : points)
        toutes.push_back({pt, teintes(couleur(position(pt.p, centre, phase), accent), accent)});
    if (toutes.size() < 3)
        return toutes;
    // Cut `k` can stand in for those between it and `i`: all on one straight edge, colours
    // close enough at both ends that splitting each piece in two triangles stays within half a
    // level, and each skipped cut within half a level of what the longer piece gives there.
    const auto remplace = [&](qsizetype i, qsizetype k) {
        const Coupe &a = toutes[i], &b = toutes[k];
        if (a.point.normale != b.point.normale)
            return false;
        for (int c = 0; c < 6; ++c)
            for (int canal = 0; canal < 4; ++canal)
                if (std::abs(a.teintes[c][canal] - b.teintes[c][canal]) > 2)
                    return false;
        const double longueur = std::hypot(b.point.p.x() - a.point.p.x(), b.point.p.y() - a.point.p.y());
        for (qsizetype m = i + 1; m < k; ++m) {
            const Coupe &x = toutes[m];
            if (x.point.normale != a.point.normale)
                return false;
            const double t = std::hypot(x.point.p.x() - a.point.p.x(), x.point.p.y() - a.point.p.y()) / longueur;
            for (int c = 0; c < 6; ++c)
                for (int canal = 0; canal < 4; ++canal) {
                    const double lineaire = a.teintes[c][canal] + (b.teintes[c][canal] - a.teintes[c][canal]) * t;
                    if (std::abs(lineaire - x.teintes[c][canal]) > 0.5)
                        return false;
                }
        }
        return true;
    };
    QList<Coupe> gardees{toutes.first()};
    for (qsizetype i = 0; i + 1 < toutes.size();) {
        qsizetype j = i + 1;
        while (j + 1 < toutes.size() && remplace(i, j + 1))
            ++j;
        gardees.push_back(toutes[j]);
        i = j;
    }
    return gardees;
}

QSGNode *TraceComete::updatePaintNode(QSGNode *ancien, UpdatePaintNodeData *)
{
    QQuickWindow *w = window();
    const QSizeF taille = size();
    const QList<Coupe> points = coupes(taille, m_rayon, m_phase, m_accent);
    // Six points a cut, numbered in 16 bits.
    if (!w || points.size() < 2 || points.size() * 6 > 65535) {
        delete ancien;
        return nullptr;
    }

    // The software renderer draws no custom geometry (the view paints a canvas there).
    if (w->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        delete ancien;
        return nullptr;
    }

    auto *noeud = static_cast<QSGGeometryNode *>(ancien);
    if (!noeud) {
        noeud = new QSGGeometryNode;
        // Indexed: each cut's six points are shared by the pieces on both sides of it.
        noeud->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                           QSGGeometry::UnsignedShortType));
        noeud->geometry()->setDrawingMode(QSGGeometry::DrawTriangles);
        noeud->setFlag(QSGNode::OwnsGeometry);
        noeud->setMaterial(new QSGVertexColorMaterial);
        noeud->setFlag(QSGNode::OwnsMaterial);
    }
    // Across the line, outside to inside: the glow fading out, the stroke, the glow fading in.
    // The stroke's edges are points of their own: its colour stops there, the glow starts.
    const double demi = largeurTrait / 2;
    const double d[6] = {demi + largeurHalo, demi, demi, -demi, -demi, -demi - largeurHalo};
    QSGGeometry *g = noeud->geometry();
    const int coupes = int(points.size());
    g->allocate(coupes * 6, (coupes - 1) * 3 * 6);
    auto *v = g->vertexDataAsColoredPoint2D();
    for (const Coupe &coupe : points) {
        const Point &pt = coupe.point;
        for (int i = 0; i < 6; ++i)
            poser(v, pt.p + pt.normale * d[i], coupe.teintes[i]);
    }
    quint16 *k = g->indexDataAsUShort();
    for (int i = 0; i + 1 < coupes; ++i) {
        const int a = i * 6, b = a + 6;
        for (const int haut : {0, 2, 4}) {
            const int bas = haut + 1;
            *k++ = quint16(a + haut), *k++ = quint16(a + bas), *k++ = quint16(b + bas);
            *k++ = quint16(a + haut), *k++ = quint16(b + bas), *k++ = quint16(b + haut);
        }
    }
    noeud->markDirty(QSGNode::DirtyGeometry);
    return noeud;
}
