#include "kit/companions/PorteMCPProvisoire.h"
#include "kit/door/CommandeControle.h"
#include "kit/json/EcrivainJSON.h"

namespace PorteMCP {
const OutilVoix &outilGuide()
{
    static const OutilVoix o{QStringLiteral("guide"),
                             QStringLiteral("Rend le guide de l'agent Harlune : où tu tournes, les variables d'environnement de la porte, tous les outils avec leur frontière, le repli `harlunectl` et les règles de conduite du plateau. À relire quand tu ne sais plus quel verbe couvre ce que tu veux faire."),
                             {}};
    return o;
}
QJsonObject outil(const OutilVoix &o)
{
    QJsonObject props;
    QJsonArray requis;
    for (const auto &p : o.parametres) {
        props.insert(p.nom, QJsonObject{{QStringLiteral("type"), p.genre == ParamVoix::Genre::booleen ? QStringLiteral("boolean") : QStringLiteral("string")},
                                        {QStringLiteral("description"), p.description}});
        if (p.requis)
            requis.append(p.nom);
    }
    return QJsonObject{{QStringLiteral("name"), QString::fromLatin1(prefixe) + o.nom},
                       {QStringLiteral("description"), o.description},
                       {QStringLiteral("inputSchema"), QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}, {QStringLiteral("properties"), props}, {QStringLiteral("required"), requis}}}};
}
bool estLocal(const QString &nom)
{
    return (nom.startsWith(QLatin1String(prefixe)) ? nom.mid(4) : nom) == u"guide";
}
QJsonObject resultat(const QJsonValue &id, const QJsonObject &r)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id}, {QStringLiteral("result"), r}};
}
QJsonObject erreur(const QJsonValue &id, int code, const QString &message)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id}, {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}
QJsonObject reponseInitialize(const QJsonValue &id)
{
    return resultat(id, {{QStringLiteral("protocolVersion"), QStringLiteral("2024-11-05")}, {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject()}}}, {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("harlune-mcp")}, {QStringLiteral("version"), QStringLiteral("1.0.0")}}}});
}
QJsonObject reponseListe(const QJsonValue &id)
{
    QJsonArray outils{outil(outilGuide())};
    for (const auto &o : CommandeControle::outilsPorte())
        outils.append(outil(o));
    return resultat(id, {{QStringLiteral("tools"), outils}});
}
QJsonObject contenuAppel(const QString &corpsJSON, bool ok)
{
    return {{QStringLiteral("content"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), corpsJSON}}}}, {QStringLiteral("isError"), !ok}};
}
QJsonObject corpsAppel(const QString &outil, const QJsonObject &arguments, const QString &nodeId)
{
    QJsonObject corps = arguments;
    corps.insert(QStringLiteral("action"), CommandeControle::canonique(outil.startsWith(QLatin1String(prefixe)) ? outil.mid(4) : outil));
    const QString n = nodeId.trimmed();
    const QString a = corps.value(QStringLiteral("action")).toString();
    if (!n.isEmpty() && (a == u"fini" || a == u"bloque")) {
        const QJsonValue agent = corps.value(QStringLiteral("agent"));
        if (!agent.isString() || agent.toString().trimmed().isEmpty())
            corps.insert(QStringLiteral("agent"), n);
    }
    return corps;
}
QString ligne(const QJsonObject &message)
{
    const auto t = EcrivainJSON::ecrire(message);
    return t ? QString::fromUtf8(*t) : QStringLiteral("{}");
}
} // namespace PorteMCP
