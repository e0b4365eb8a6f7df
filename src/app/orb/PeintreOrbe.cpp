#include "orb/PeintreOrbe.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

QColor encre(double white, double a, bool dark, const QColor &teinte)
{
    const int g = PeintreOrbe::gris(white, dark);
    QColor c(qRound(g * teinte.redF()), qRound(g * teinte.greenF()), qRound(g * teinte.blueF()));
    c.setAlphaF(std::isfinite(a) ? std::clamp(a, 0.0, 1.0) * teinte.alphaF() : 0.0);
    return c;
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
    for (const Line &l : frame.lines) {
        QPen stylo(encre(l.white, l.a, dark, teinte));
        stylo.setWidthF(l.w);
        stylo.setCapStyle(Qt::FlatCap);
        p.setPen(stylo);
        p.drawLine(QPointF(l.x1, l.y1), QPointF(l.x2, l.y2));
    }
    p.setPen(Qt::NoPen);
    for (const Dot &d : frame.dots) {
        p.setBrush(encre(d.white, d.a, dark, teinte));
        p.drawEllipse(QRectF(d.x - d.r, d.y - d.r, 2 * d.r, 2 * d.r));
    }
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
