#include "kit/door/PorteMCP.h"

#include "kit/door/AideAnglaise.h"
#include "kit/door/CommandeControle.h"
#include "kit/json/EcrivainJSON.h"

namespace PorteMCP {

namespace {

QString sansPrefixe(const QString &nomOutil)
{
    return nomOutil.startsWith(prefixe) ? nomOutil.sliced(prefixe.size()) : nomOutil;
}

QJsonValue idOuNul(const QJsonValue &id)
{
    return id.isUndefined() ? QJsonValue(QJsonValue::Null) : id;
}

} // namespace

const OutilVoix &outilGuide()
{
    static const OutilVoix guide{
        QStringLiteral("guide"),
        QStringLiteral("Rend le guide de l'agent Harlune : où tu tournes, les variables d'environnement de la porte, "
                       "tous les outils avec leur frontière, le repli `harlunectl` et les règles de conduite du "
                       "plateau. À relire quand tu ne sais plus quel verbe couvre ce que tu veux faire."),
        {}};
    return guide;
}

const QStringList &verbesAvecNodeId()
{
    static const QStringList verbes{QStringLiteral("fini"), QStringLiteral("bloque")};
    return verbes;
}

QJsonObject outil(const OutilVoix &outil)
{
    // The same schema as a realtime voice tool's parameters.
    return QJsonObject{
        {QStringLiteral("name"), prefixe.toString() + outil.nom},
        {QStringLiteral("description"), outil.description},
        {QStringLiteral("inputSchema"), outil.json().value(QStringLiteral("parameters"))},
    };
}

QJsonArray outils(bool enAnglais)
{
    QJsonArray liste;
    for (const OutilVoix &verbe : enAnglais ? AideAnglaise::outilsPorte() : CommandeControle::outilsPorte())
        liste.append(outil(verbe));
    return liste;
}

QJsonArray outilsExposes(bool enAnglais)
{
    QJsonArray liste{outil(enAnglais ? AideAnglaise::outil(outilGuide()) : outilGuide())};
    for (const QJsonValue &verbe : outils(enAnglais))
        liste.append(verbe);
    return liste;
}

bool estLocal(const QString &nomOutil)
{
    return sansPrefixe(nomOutil) == outilGuide().nom;
}

QString verbe(const QString &nomOutil)
{
    return CommandeControle::canonique(sansPrefixe(nomOutil));
}

QJsonObject resultat(const QJsonValue &id, const QJsonObject &resultat)
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("id"), idOuNul(id)},
                       {QStringLiteral("result"), resultat}};
}

QJsonObject erreur(const QJsonValue &id, int code, const QString &message)
{
    return QJsonObject{
        {QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
        {QStringLiteral("id"), idOuNul(id)},
        {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

QJsonObject reponseInitialize(const QJsonValue &id)
{
    return resultat(id, QJsonObject{
                            {QStringLiteral("protocolVersion"), versionProtocole.toString()},
                            {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject()}}},
                            {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), nomServeur.toString()},
                                                                       {QStringLiteral("version"), versionServeur.toString()}}},
                        });
}

QJsonObject reponseListe(const QJsonValue &id, bool enAnglais)
{
    return resultat(id, QJsonObject{{QStringLiteral("tools"), outilsExposes(enAnglais)}});
}

QJsonObject requete(qint64 id, const QString &methode, const QJsonObject &params)
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("method"), methode},
                       {QStringLiteral("params"), params}};
}

QJsonObject notification(const QString &methode, const QJsonObject &params)
{
    return QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                       {QStringLiteral("method"), methode},
                       {QStringLiteral("params"), params}};
}

QJsonObject contenuAppel(const QString &corpsJSON, bool ok)
{
    return QJsonObject{
        {QStringLiteral("content"),
         QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), corpsJSON}}}},
        {QStringLiteral("isError"), !ok},
    };
}

QJsonObject corpsAppel(const QString &nomOutil, const QJsonObject &arguments)
{
    QJsonObject corps = arguments;
    corps.insert(QStringLiteral("action"), verbe(nomOutil));
    return corps;
}

QJsonObject corpsAppel(const QString &nomOutil, const QJsonObject &arguments, const QString &nodeId)
{
    QJsonObject corps = corpsAppel(nomOutil, arguments);
    const QString noeud = nodeId.trimmed();
    if (noeud.isEmpty())
        return corps;
    const QJsonValue action = corps.value(QStringLiteral("action"));
    if (action.isString() && verbesAvecNodeId().contains(action.toString())) {
        const QJsonValue agent = corps.value(QStringLiteral("agent"));
        if (!agent.isString() || agent.toString().trimmed().isEmpty())
            corps.insert(QStringLiteral("agent"), noeud);
    }
    return corps;
}

QByteArray ligne(const QJsonObject &message)
{
    return EcrivainJSON::ecrire(message).value_or(QByteArrayLiteral("{}"));
}

QByteArray ligne(const QJsonObject &message, QByteArrayView idBrut)
{
    QJsonObject sansId = message;
    sansId.remove(QStringLiteral("id"));
    QByteArray texte = ligne(sansId);
    // Keys are sorted and "id" comes just before "jsonrpc"; quotes inside strings are
    // escaped, so the first unescaped "jsonrpc": is the top-level member.
    const qsizetype ici = texte.indexOf(R"("jsonrpc":)");
    if (ici < 0)
        return ligne(message);
    return texte.insert(ici, R"("id":)" + idBrut.toByteArray() + ',');
}

} // namespace PorteMCP
