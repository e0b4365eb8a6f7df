#include "kit/door/EndpointPorte.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <QCborMap>

QByteArray EndpointPorte::versJSON() const
{
    QCborMap objet;
    objet.insert(QStringLiteral("host"), host);
    objet.insert(QStringLiteral("pid"), pid);
    objet.insert(QStringLiteral("port"), port);
    objet.insert(QStringLiteral("token"), token);
    return EcrivainJSON::ecrire(QCborValue(objet)).value_or(QByteArrayLiteral("{}"));
}

std::optional<EndpointPorte> EndpointPorte::depuisJSON(QByteArrayView texte)
{
    const auto lu = LecteurJSON::lire(texte);
    if (!lu || !lu->isMap())
        return std::nullopt;
    const QCborMap objet = lu->toMap();
    const QCborValue host = objet.value(QStringLiteral("host"));
    const QCborValue pid = objet.value(QStringLiteral("pid"));
    const QCborValue port = objet.value(QStringLiteral("port"));
    const QCborValue token = objet.value(QStringLiteral("token"));
    if (!host.isString() || !pid.isInteger() || !port.isInteger() || !token.isString())
        return std::nullopt;
    return EndpointPorte{host.toString(), pid.toInteger(), port.toInteger(), token.toString()};
}
