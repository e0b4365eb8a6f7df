#include "terminals/ContrasteTerminal.h"

#include <cmath>
#include <optional>

namespace ContrasteTerminal {

namespace {

double lineaire(int canal)
{
    const double c = canal / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Each channel a tenth of the way further, down to black or up to white, until the ratio holds.
std::optional<QRgb> pousser(QRgb encre, QRgb fond, double minimum, bool versLeNoir)
{
    double r = qRed(encre), v = qGreen(encre), b = qBlue(encre);
    for (int pas = 0; pas < 64; ++pas) {
        const QRgb essai =
            qRgba(int(std::lround(r)), int(std::lround(v)), int(std::lround(b)), qAlpha(encre));
        if (ratio(essai, fond) >= minimum)
            return essai;
        if (versLeNoir) {
            if (r < 1 && v < 1 && b < 1)
                break;
            r *= 0.9, v *= 0.9, b *= 0.9;
        } else {
            if (r > 254 && v > 254 && b > 254)
                break;
            r += (255 - r) * 0.1, v += (255 - v) * 0.1, b += (255 - b) * 0.1;
        }
    }
    return std::nullopt;
}

} // namespace

double luminance(QRgb couleur)
{
    return 0.2126 * lineaire(qRed(couleur)) + 0.7152 * lineaire(qGreen(couleur)) +
           0.0722 * lineaire(qBlue(couleur));
}

double ratio(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool fondClair(QRgb fond)
{
    // The luminance of the grey halfway between black and white to the eye (L* = 50).
    return luminance(fond) > 0.184;
}

QRgb lisible(QRgb encre, QRgb fond, double minimum)
{
    if (!fondClair(fond) || ratio(encre, fond) >= minimum)
        return encre;
    // Away from the background first: darker on a light one, unless the ink is lighter than it
    // and white already stands far enough.
    const bool plusClaire = luminance(encre) > luminance(fond);
    if (const auto r = pousser(encre, fond, minimum, !plusClaire))
        return *r;
    if (const auto r = pousser(encre, fond, minimum, plusClaire))
        return *r;
    return qRgba(0, 0, 0, qAlpha(encre));
}

} // namespace ContrasteTerminal
