#include "kit/voice/RealtimeFrame.h"

#include "kit/texte/Pliage.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace RealtimeFrame {

QJsonObject objet(const QString &args)
{
    const QJsonDocument document = QJsonDocument::fromJson(args.toUtf8());
    return document.isObject() ? document.object() : QJsonObject();
}

QString texte(const QString &cle, const QJsonObject &args)
{
    const QJsonValue valeur = args.value(cle);
    return valeur.isString() ? valeur.toString() : QString();
}

QString texte(const QString &cle, const QString &args)
{
    return texte(cle, objet(args));
}

QString commandText(const QString &args)
{
    return texte(QStringLiteral("text"), args);
}

bool booleen(const QString &cle, const QJsonObject &args, bool defaut)
{
    const QJsonValue valeur = args.value(cle);
    if (valeur.isBool())
        return valeur.toBool();
    if (valeur.isDouble())
        return valeur.toDouble() != 0.0;
    if (valeur.isString()) {
        const QString mot = Pliage::rognerEspaces(valeur.toString()).toLower();
        if (mot == u"false" || mot == u"non" || mot == u"no" || mot == u"0")
            return false;
        if (mot == u"true" || mot == u"oui" || mot == u"yes" || mot == u"1")
            return true;
    }
    return defaut;
}

bool booleen(const QString &cle, const QString &args, bool defaut)
{
    return booleen(cle, objet(args), defaut);
}

bool verdict(const QString &args)
{
    const QJsonValue valeur = objet(args).value(QStringLiteral("verdict"));
    if (valeur.isBool())
        return valeur.toBool();
    if (valeur.isDouble() && (valeur.toDouble() == 0.0 || valeur.toDouble() == 1.0))
        return valeur.toDouble() == 1.0;
    return args.contains(QStringLiteral("true"));
}

} // namespace RealtimeFrame
