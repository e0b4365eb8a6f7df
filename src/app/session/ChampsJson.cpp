#include "session/ChampsJson.h"

#include "session/DateSession.h"

#include <cmath>

namespace ChampsJson {

namespace {

bool absent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

} // namespace

bool texteOptionnel(const QJsonObject &o, const QString &cle, std::optional<QString> &sortie)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return sortie = std::nullopt, true;
    if (!v.isString())
        return false;
    sortie = v.toString();
    return true;
}

bool boolOptionnel(const QJsonObject &o, const QString &cle, std::optional<bool> &sortie)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return sortie = std::nullopt, true;
    if (!v.isBool())
        return false;
    sortie = v.toBool();
    return true;
}

bool entierOptionnel(const QJsonObject &o, const QString &cle, std::optional<qint64> &sortie)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return sortie = std::nullopt, true;
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
        return false;
    sortie = qint64(d);
    return true;
}

bool dateOptionnelle(const QJsonObject &o, const QString &cle, std::optional<QDateTime> &sortie)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return sortie = std::nullopt, true;
    sortie = DateSession::depuisJson(v);
    return sortie.has_value();
}

void ecrire(QJsonObject &o, const QString &cle, const std::optional<QString> &valeur)
{
    if (valeur)
        o.insert(cle, *valeur);
}

void ecrire(QJsonObject &o, const QString &cle, const std::optional<bool> &valeur)
{
    if (valeur)
        o.insert(cle, *valeur);
}

void ecrire(QJsonObject &o, const QString &cle, const std::optional<qint64> &valeur)
{
    if (valeur)
        o.insert(cle, *valeur);
}

void ecrire(QJsonObject &o, const QString &cle, const std::optional<QDateTime> &valeur)
{
    if (valeur)
        o.insert(cle, DateSession::versJson(*valeur));
}

} // namespace ChampsJson
