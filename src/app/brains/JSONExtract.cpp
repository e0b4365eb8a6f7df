#include "brains/JSONExtract.h"

#include "kit/texte/Graphemes.h"

#include <QJsonDocument>

namespace JSONExtract {

namespace {

const QString guillemet = QStringLiteral("\"");
const QString barre = QStringLiteral("\\");

std::optional<QString> balance(const QStringList &car, qsizetype depuis, const QString &ouvrant, const QString &fermant)
{
    bool dansChaine = false;
    bool echappe = false;
    int profondeur = 0;
    qsizetype debut = -1;
    for (qsizetype i = depuis; i < car.size(); ++i) {
        const QString &c = car[i];
        if (dansChaine) {
            if (echappe)
                echappe = false;
            else if (c == barre)
                echappe = true;
            else if (c == guillemet)
                dansChaine = false;
            continue;
        }
        if (c == guillemet) {
            dansChaine = true;
        } else if (c == ouvrant) {
            if (debut < 0)
                debut = i;
            ++profondeur;
        } else if (c == fermant && profondeur >= 1) {
            if (--profondeur == 0)
                return car.sliced(debut, i - debut + 1).join(QString());
        }
    }
    return std::nullopt;
}

template<typename Verifier>
std::optional<QJsonDocument> premier(const QString &texte, const QString &ouvrant, const QString &fermant, Verifier estBon)
{
    const QStringList car = Graphemes::liste(texte);
    for (qsizetype i = 0; i < car.size(); ++i) {
        if (car[i] != ouvrant)
            continue;
        const auto span = balance(car, i, ouvrant, fermant);
        if (!span)
            continue;
        QJsonParseError erreur;
        const QJsonDocument doc = QJsonDocument::fromJson(span->toUtf8(), &erreur);
        if (erreur.error == QJsonParseError::NoError && estBon(doc))
            return doc;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> firstBalanced(const QString &texte, const QString &ouvrant, const QString &fermant)
{
    if (texte.isEmpty())
        return std::nullopt;
    return balance(Graphemes::liste(texte), 0, ouvrant, fermant);
}

std::optional<QJsonObject> firstObject(const QString &texte)
{
    const auto doc = premier(texte, QStringLiteral("{"), QStringLiteral("}"), [](const QJsonDocument &d) { return d.isObject(); });
    return doc ? std::optional(doc->object()) : std::nullopt;
}

std::optional<QJsonArray> firstArray(const QString &texte)
{
    const auto doc = premier(texte, QStringLiteral("["), QStringLiteral("]"), [](const QJsonDocument &d) { return d.isArray(); });
    return doc ? std::optional(doc->array()) : std::nullopt;
}

std::optional<QString> resultField(const QString &texte)
{
    auto champ = [](const QJsonObject &o) -> std::optional<QString> {
        const QJsonValue v = o.value(QStringLiteral("result"));
        return v.isString() ? std::optional(v.toString()) : std::nullopt;
    };
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error == QJsonParseError::NoError && doc.isObject())
        return champ(doc.object());
    if (const auto objet = firstObject(texte))
        return champ(*objet);
    return std::nullopt;
}

} // namespace JSONExtract
