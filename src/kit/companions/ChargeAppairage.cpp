#include "kit/companions/ChargeAppairage.h"

#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <QCborArray>
#include <QCborMap>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonArray tableau(const QStringList &textes)
{
    QJsonArray a;
    for (const QString &t : textes)
        a.append(t);
    return a;
}

std::optional<QString> texte(const QCborMap &objet, QLatin1StringView cle)
{
    const QCborValue v = objet.value(QString(cle));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

// Absent when missing; nothing at all (the outer optional) when present but not a list of texts.
std::optional<std::optional<QStringList>> textes(const QCborMap &objet, QLatin1StringView cle)
{
    const QCborValue v = objet.value(QString(cle));
    if (v.isUndefined())
        return std::optional<QStringList>();
    if (!v.isArray())
        return std::nullopt;
    QStringList liste;
    for (const QCborValue &e : v.toArray()) {
        if (!e.isString())
            return std::nullopt;
        liste.append(e.toString());
    }
    return std::optional<QStringList>(liste);
}

} // namespace

std::optional<QString> ChargeAppairage::encoder() const
{
    QJsonObject o{{QStringLiteral("v"), v}};
    if (hotes) {
        QJsonArray liste;
        for (const HoteAppairage &h : *hotes) {
            QJsonObject ho{{QStringLiteral("nom"), h.nom}, {QStringLiteral("destination"), h.destination}};
            if (h.options)
                ho.insert(QStringLiteral("options"), tableau(*h.options));
            if (h.clesHote)
                ho.insert(QStringLiteral("clesHote"), tableau(*h.clesHote));
            liste.append(ho);
        }
        o.insert(QStringLiteral("hotes"), liste);
    }
    if (cle)
        o.insert(QStringLiteral("cle"), *cle);
    if (appeau)
        o.insert(QStringLiteral("appeau"),
                 QJsonObject{{QStringLiteral("url"), appeau->url}, {QStringLiteral("secret"), appeau->secret}});
    const auto octets = EcrivainJSON::ecrire(o);
    if (!octets)
        return std::nullopt;
    return QString::fromUtf8(*octets);
}

std::optional<ChargeAppairage> ChargeAppairage::decoder(const QString &entree)
{
    const auto lu = LecteurJSON::lire(entree.toUtf8());
    if (!lu || !lu->isMap())
        return std::nullopt;
    const QCborMap racine = lu->toMap();
    const QCborValue version = racine.value(QStringLiteral("v"));
    if (!version.isInteger() || version.toInteger() != 1)
        return std::nullopt;
    ChargeAppairage charge;
    if (const QCborValue h = racine.value(QStringLiteral("hotes")); !h.isUndefined()) {
        if (!h.isArray())
            return std::nullopt;
        QList<HoteAppairage> liste;
        for (const QCborValue &e : h.toArray()) {
            if (!e.isMap())
                return std::nullopt;
            const QCborMap m = e.toMap();
            const auto nom = texte(m, QLatin1StringView("nom"));
            const auto destination = texte(m, QLatin1StringView("destination"));
            const auto options = textes(m, QLatin1StringView("options"));
            const auto cles = textes(m, QLatin1StringView("clesHote"));
            if (!nom || !destination || !options || !cles)
                return std::nullopt;
            liste.append({*nom, *destination, *options, *cles});
        }
        charge.hotes = liste;
    }
    if (const QCborValue c = racine.value(QStringLiteral("cle")); !c.isUndefined()) {
        if (!c.isString())
            return std::nullopt;
        charge.cle = c.toString();
    }
    if (const QCborValue a = racine.value(QStringLiteral("appeau")); !a.isUndefined()) {
        if (!a.isMap())
            return std::nullopt;
        const auto url = texte(a.toMap(), QLatin1StringView("url"));
        const auto secret = texte(a.toMap(), QLatin1StringView("secret"));
        if (!url || !secret)
            return std::nullopt;
        charge.appeau = AppeauAppairage{*url, *secret};
    }
    return charge;
}

qsizetype ChargeAppairage::octets() const
{
    const auto t = encoder();
    return t ? t->toUtf8().size() : 0;
}

bool ChargeAppairage::vide() const
{
    return (!hotes || hotes->isEmpty()) && (!cle || cle->isEmpty()) && !appeau;
}
