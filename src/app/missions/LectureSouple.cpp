#include "missions/LectureSouple.h"

#include <QJsonArray>

#include <cmath>

namespace {

bool absent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

} // namespace

std::optional<qint64> entierJson(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}

bool LectureSouple::present(const QString &cle) const
{
    return !absent(o.value(cle));
}

std::optional<QString> LectureSouple::texte(const QString &cle)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return std::nullopt;
    if (!v.isString()) {
        propre_ = false;
        return std::nullopt;
    }
    return v.toString();
}

std::optional<bool> LectureSouple::booleen(const QString &cle)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return std::nullopt;
    if (!v.isBool()) {
        propre_ = false;
        return std::nullopt;
    }
    return v.toBool();
}

std::optional<qint64> LectureSouple::entier(const QString &cle)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return std::nullopt;
    const auto n = entierJson(v);
    if (!n)
        propre_ = false;
    return n;
}

std::optional<double> LectureSouple::nombre(const QString &cle)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return std::nullopt;
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        propre_ = false;
        return std::nullopt;
    }
    return v.toDouble();
}

std::optional<QStringList> LectureSouple::textes(const QString &cle)
{
    const QJsonValue v = o.value(cle);
    if (absent(v))
        return std::nullopt;
    if (!v.isArray()) {
        propre_ = false;
        return std::nullopt;
    }
    QStringList sortie;
    for (const QJsonValue &e : v.toArray()) {
        if (e.isString())
            sortie.append(e.toString());
        else
            propre_ = false;
    }
    return sortie;
}

std::optional<QString> texteJson(const QJsonObject &o, std::initializer_list<const char *> cles)
{
    for (const char *cle : cles) {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (v.isString())
            return v.toString();
    }
    return std::nullopt;
}
