#include "orb/PeintreOrbe.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QColor encre(double white, double a, bool dark, const QColor &teinte)
{
    const int g = PeintreOrbe::gris(white, dark);
    QColor c(qRound(g * teinte.redF()), qRound(g * teinte.greenF()), qRound(g * teinte.blueF()));
    c.setAlphaF(std::isfinite(a) ? std::clamp(a, 0.0, 1.0) * teinte.alphaF() : 0.0);
    return c;
}

void peindreTraits(QPainter &p, const OrbFrame &frame, bool dark, const QColor &teinte)
{
    for (const Line &l : frame.lines) {
        QPen stylo(encre(l.white, l.a, dark, teinte));
        stylo.setWidthF(l.w);
        stylo.setCapStyle(Qt::FlatCap);
        p.setPen(stylo);
        p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
}

// A dot narrower than this, in pixels, is drawn this wide with its ink thinned to the same
// area, so that a speck keeps its weight instead of lighting a whole pixel.
constexpr double rayonMin = 0.7;

// One dot blended over `image` (premultiplied ARGB) at (cx, cy) in its pixels, radius r: each
// pixel takes the part of it the disc covers, read from its centre's distance to the edge
// (exact inside and outside, a one-pixel ramp across the edge).
void fondreDisque(QImage &image, double cx, double cy, double r, const QColor &c)
{
    if (!(r > 0) || !std::isfinite(cx) || !std::isfinite(cy) || c.alpha() == 0)
        return;
    double alpha = c.alphaF();
    if (r < rayonMin) {
        alpha *= (r * r) / (rayonMin * rayonMin);
        r = rayonMin;
    }
    const double portee = r + 0.5;
    const int x0 = std::max(0, int(std::floor(cx - portee))), x1 = std::min(image.width() - 1, int(std::ceil(cx + portee)));
    const int y0 = std::max(0, int(std::floor(cy - portee))), y1 = std::min(image.height() - 1, int(std::ceil(cy + portee)));
    const double rouge = c.redF() * alpha, vert = c.greenF() * alpha, bleu = c.blueF() * alpha;
    for (int y = y0; y <= y1; ++y) {
        auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double dy = y + 0.5 - cy;
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - cx;
            const double part = std::clamp(portee - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
            if (part <= 0)
                continue;
            const double a = alpha * part, reste = 1 - a;
            const QRgb d = ligne[x];
            const auto canal = [&](double source, int sous) { return std::min(255, int(std::lround(source * part * 255 + sous * reste))); };
            ligne[x] = qRgba(canal(rouge, qRed(d)), canal(vert, qGreen(d)), canal(bleu, qBlue(d)),
                             std::min(255, int(std::lround(a * 255 + qAlpha(d) * reste))));
        }
    }
}

} // namespace

namespace PeintreOrbe {

int gris(double white, bool dark)
{
    const double u = std::isnan(white) ? 0.0 : std::clamp(white, 0.0, 1.0);
    return int(std::round((dark ? 1 - u : u) * 255));
}

void peindre(QPainter &p, const OrbFrame &frame, double S, double D, bool dark, const QColor &teinte)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (D != S)
        p.scale(D / S, D / S);
    // Hundreds of specks a frame: the painter's ellipses (curves flattened, then filled) cost
    // most of the orb's time, so the dots are blended by hand into a picture of the orb's own
    // pixels, which is then laid down once. A turned or sheared painter takes the slow road.
    const QTransform versPixels = p.deviceTransform();
    const bool aPlat = versPixels.type() <= QTransform::TxScale && versPixels.m11() > 0
                       && versPixels.m11() == versPixels.m22();
    if (!aPlat) {
        peindreTraits(p, frame, dark, teinte);
        p.setPen(Qt::NoPen);
        for (const Dot &d : frame.dots) {
            p.setBrush(encre(d.white, d.a, dark, teinte));
            p.drawEllipse(QRectF(d.x - d.r, d.y - d.r, 2 * d.r, 2 * d.r));
        }
        p.restore();
        return;
    }
    const double k = versPixels.m11();
    QRectF etendue;
    for (const Dot &d : frame.dots)
        if (std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.r))
            etendue |= QRectF(d.x - d.r, d.y - d.r, 2 * d.r, 2 * d.r);
    for (const Line &l : frame.lines)
        etendue |= QRectF(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2)).normalized().adjusted(-l.w, -l.w, l.w, l.w);
    // Nothing is kept beyond a margin round the box, as the view clips there anyway.
    etendue &= QRectF(-S / 4, -S / 4, 1.5 * S, 1.5 * S);
    const QRect zone = versPixels.mapRect(etendue).adjusted(-2, -2, 2, 2).toAlignedRect();
    if (zone.isEmpty()) {
        p.restore();
        return;
    }
    QImage image(zone.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!frame.lines.isEmpty()) {
        QPainter q(&image);
        q.setRenderHint(QPainter::Antialiasing, true);
        q.setTransform(versPixels * QTransform::fromTranslate(-zone.x(), -zone.y()));
        peindreTraits(q, frame, dark, teinte);
    }
    for (const Dot &d : frame.dots) {
        const QPointF c = versPixels.map(QPointF(d.x, d.y));
        fondreDisque(image, c.x() - zone.x(), c.y() - zone.y(), d.r * k, encre(d.white, d.a, dark, teinte));
    }
    // Laid down pixel for pixel: the picture's rectangle in the painter's coordinates.
    p.setWorldTransform(QTransform());
    const QRectF cible = p.deviceTransform().inverted().mapRect(QRectF(zone));
    p.drawImage(cible, image);
    p.restore();
}

} // namespace PeintreOrbe

namespace OrbSnapshot {

std::optional<QByteArray> png(OrbState etat, OrbSize taille, bool dark, double t, double scale)
{
    const double S = double(int(taille));
    const int cote = int(std::round(S * scale));
    if (!(scale > 0) || cote <= 0 || cote > 16384)
        return std::nullopt;
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.scale(scale, scale);
        PeintreOrbe::peindre(p, orbFrame(etat, taille, t), S, S, dark);
    }
    QByteArray donnees;
    QBuffer tampon(&donnees);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, "PNG"))
        return std::nullopt;
    return donnees;
}

} // namespace OrbSnapshot
