#include "kit/theme/Teinte.h"

#include "kit/theme/LectureHex.h"

#include <QHashFunctions>

Teinte Teinte::hex(const QString &texte, double alpha)
{
    const std::uint32_t n = LectureHex::lireSixChiffres(texte).value_or(0xFF00FF);
    return {((n >> 16) & 0xFF) / 255.0, ((n >> 8) & 0xFF) / 255.0, (n & 0xFF) / 255.0, alpha};
}

QColor Teinte::color() const
{
    QColor c;
    c.setRgbF(float(r), float(g), float(b), float(a));
    return c;
}

size_t qHash(const Teinte &t, size_t seed) noexcept
{
    return qHashMulti(seed, t.r, t.g, t.b, t.a);
}
