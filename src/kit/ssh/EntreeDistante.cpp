#include "kit/ssh/EntreeDistante.h"

#include <charconv>

namespace {

// printf's rounding with "." as the decimal mark whatever the process locale is.
QString fixe(double valeur, int decimales)
{
    char tampon[64];
    const auto fin =
        std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed, decimales);
    return QString::fromLatin1(tampon, fin.ptr - tampon);
}

} // namespace

QString EntreeDistante::tailleDite() const
{
    if (!octets)
        return QString();
    const qint64 n = *octets;
    if (n < 1024)
        return QString::number(n) + QStringLiteral(" o");
    const double x = double(n) / 1024.0;
    if (x < 1024)
        return fixe(x, 0) + QStringLiteral(" Ko");
    const double y = x / 1024.0;
    if (y < 10)
        return fixe(y, 1) + QStringLiteral(" Mo");
    if (y < 1024)
        return fixe(y, 0) + QStringLiteral(" Mo");
    return fixe(y / 1024.0, 1) + QStringLiteral(" Go");
}
