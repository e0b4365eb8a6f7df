#include "kit/voice/JSONVoix.h"

#include <QCborValue>
#include <QJsonDocument>

#include <cmath>

namespace JSONVoix {

std::optional<QJsonObject> objet(const QString &texte)
{
    const QJsonDocument document = QJsonDocument::fromJson(texte.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<qint64> entier(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        return std::nullopt;
    const QCborValue nombre = QCborValue::fromJsonValue(valeur);
    if (nombre.isInteger())
        return nombre.toInteger();
    const double reel = nombre.toDouble();
    // 2^63 itself does not fit; every whole double below it does.
    constexpr double limite = 9223372036854775808.0;
    if (std::isfinite(reel) && std::trunc(reel) == reel && reel >= -limite && reel < limite)
        return static_cast<qint64>(reel);
    return std::nullopt;
}

std::optional<QString> texte(const QJsonObject &objet, const QString &cle)
{
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isString())
        return std::nullopt;
    return valeur.toString();
}

} // namespace JSONVoix
