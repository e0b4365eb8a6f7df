#include "mcp/MCPSchemaCheck.h"

#include "kit/voice/JSONVoix.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace MCPSchemaCheck {

namespace {

// Surrounding white space is allowed; an empty text, bad JSON or another value is none.
using JSONVoix::objet;

bool isConstraining(const QJsonObject &schema)
{
    return schema.value(QStringLiteral("properties")).isObject() || schema.value(QStringLiteral("required")).isArray() ||
           schema.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("object")) ||
           schema.value(QStringLiteral("additionalProperties")).isBool();
}

QString frType(const QString &type)
{
    if (type == u"object")
        return QStringLiteral("objet");
    if (type == u"array")
        return QStringLiteral("tableau");
    if (type == u"string")
        return QStringLiteral("chaîne");
    if (type == u"number" || type == u"integer")
        return QStringLiteral("nombre");
    if (type == u"boolean")
        return QStringLiteral("booléen");
    return type;
}

QString frTypeOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Object:
        return QStringLiteral("objet");
    case QJsonValue::Array:
        return QStringLiteral("tableau");
    case QJsonValue::Bool:
        return QStringLiteral("booléen");
    case QJsonValue::Double:
        return QStringLiteral("nombre");
    case QJsonValue::String:
        return QStringLiteral("chaîne");
    default:
        return QStringLiteral("null");
    }
}

// The type a property's schema gives: its "type" text, else "object" when it has properties.
std::optional<QString> typeDonne(const QJsonValue &proprieteSchema)
{
    if (!proprieteSchema.isObject())
        return std::nullopt;
    const QJsonObject s = proprieteSchema.toObject();
    const QJsonValue type = s.value(QStringLiteral("type"));
    if (type.isString())
        return type.toString();
    if (s.value(QStringLiteral("properties")).isObject())
        return QStringLiteral("object");
    return std::nullopt;
}

bool grossMismatch(const QString &attendu, const QJsonValue &valeur)
{
    if (attendu == u"object")
        return !valeur.isObject();
    if (attendu == u"array")
        return !valeur.isArray();
    if (attendu == u"string" || attendu == u"number" || attendu == u"integer" || attendu == u"boolean")
        return valeur.isObject() || valeur.isArray();
    return false;
}

QString chemin(const QString &parent, const QString &nom)
{
    return parent.isEmpty() ? nom : parent + u'.' + nom;
}

bool present(const QJsonObject &args, const QString &nom)
{
    return args.contains(nom) && !args.value(nom).isNull();
}

void collect(const QJsonObject &schema, const QJsonObject &args, const QString &path, QStringList &lignes)
{
    const QJsonObject proprietes = schema.value(QStringLiteral("properties")).toObject();
    QStringList requis;
    const QJsonValue requisBrut = schema.value(QStringLiteral("required"));
    if (requisBrut.isArray()) {
        const QJsonArray tableau = requisBrut.toArray();
        if (std::all_of(tableau.begin(), tableau.end(), [](const QJsonValue &v) { return v.isString(); }))
            for (const QJsonValue &v : tableau)
                requis.append(v.toString());
    }
    for (const QString &nom : requis) {
        if (present(args, nom))
            continue;
        QString ligne = chemin(path, nom) + QStringLiteral(" : requis");
        if (const auto type = typeDonne(proprietes.value(nom)))
            ligne += QStringLiteral(" (") + frType(*type) + u')';
        lignes.append(ligne);
    }

    if (schema.value(QStringLiteral("additionalProperties")) == QJsonValue(false) && !proprietes.isEmpty())
        for (auto it = args.begin(); it != args.end(); ++it)
            if (!proprietes.contains(it.key()))
                lignes.append(chemin(path, it.key()) + QStringLiteral(" : propriété inconnue (refusée par le schéma)"));

    for (auto it = proprietes.begin(); it != proprietes.end(); ++it) {
        if (!present(args, it.key()) || !it->isObject())
            continue;
        const QJsonValue valeur = args.value(it.key());
        const auto type = typeDonne(*it);
        if (type && grossMismatch(*type, valeur)) {
            lignes.append(chemin(path, it.key()) + QStringLiteral(" : ") + frType(*type) + QStringLiteral(" attendu, ") +
                          frTypeOf(valeur) + QStringLiteral(" fourni"));
        } else if (valeur.isObject() && isConstraining(it->toObject())) {
            collect(it->toObject(), valeur.toObject(), chemin(path, it.key()), lignes);
        }
    }
}

} // namespace

Verdict verdict(const QString &schema, const QString &argsJSON)
{
    const auto s = objet(schema);
    if (!s || !isConstraining(*s))
        return {};
    QStringList lignes;
    collect(*s, objet(argsJSON).value_or(QJsonObject()), QString(), lignes);
    if (lignes.isEmpty())
        return {Verdict::Kind::valid, {}};
    return {Verdict::Kind::invalid, lignes};
}

bool looksLikeSchemaError(const QString &texte)
{
    const QString bas = texte.toLower();
    for (const char *motif : {"invalid tool arguments", "required property", "did not contain", "is required", "missing required"})
        if (bas.contains(QLatin1StringView(motif)))
            return true;
    return false;
}

} // namespace MCPSchemaCheck
