#include "kit/json/EntierJSON.h"

#include <cmath>

namespace EntierJSON {

std::optional<qint64> exact(double valeur)
{
    // 2^63 is exact as a double; the largest qint64 is not, so the upper bound is strict.
    if (!std::isfinite(valeur) || std::trunc(valeur) != valeur || valeur < -0x1p63 || valeur >= 0x1p63)
        return std::nullopt;
    return qint64(valeur);
}

std::optional<qint64> exact(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        return std::nullopt;
    return exact(valeur.toDouble());
}

} // namespace EntierJSON
