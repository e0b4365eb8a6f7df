#include "transcripts/MoteurACP.h"

#include "kit/json/EntierJSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace LecteurACP {

std::optional<EvenementACP::Evenement> lire(const QByteArray &message)
{
    using namespace EvenementACP;
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(message, &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("method")) != QJsonValue(QStringLiteral("session/update")))
        return std::nullopt;
    const QJsonValue updateV = o.value(QStringLiteral("params")).toObject().value(QStringLiteral("update"));
    if (!o.value(QStringLiteral("params")).isObject() || !updateV.isObject())
        return std::nullopt;
    const QJsonObject u = updateV.toObject();
    const QJsonValue genreV = u.value(QStringLiteral("sessionUpdate"));
    if (!genreV.isString())
        return std::nullopt;
    const auto texteSi = [&](const char *cle, const QString &defaut = {}) {
        const QJsonValue v = u.value(QLatin1String(cle));
        return v.isString() ? v.toString() : defaut;
    };
    const auto entier = [&](const char *cle) -> qint64 {
        return EntierJSON::exact(u.value(QLatin1String(cle))).value_or(0);
    };
    const QString texte =
        u.value(QStringLiteral("content")).toObject().value(QStringLiteral("text")).toString();
    std::optional<QString> chemin;
    if (const QJsonValue lieux = u.value(QStringLiteral("locations"));
        lieux.isArray() && !lieux.toArray().isEmpty())
        if (const QJsonValue p = lieux.toArray().first().toObject().value(QStringLiteral("path"));
            p.isString() && !p.toString().isEmpty())
            chemin = p.toString();
    const QString g = genreV.toString();
    if (g == u"agent_message_chunk")
        return Texte{texte};
    if (g == u"agent_thought_chunk")
        return Pensee{texte};
    if (g == u"tool_call")
        return Outil{texteSi("toolCallId"), texteSi("kind", QStringLiteral("other")), texteSi("title"),
                     texteSi("status", QStringLiteral("pending")), chemin};
    if (g == u"tool_call_update")
        return MajOutil{texteSi("toolCallId"), texteSi("status"), chemin};
    if (g == u"usage_update")
        return Usage{entier("used"), entier("size")};
    return Inconnu{g};
}

} // namespace LecteurACP

void DecoupeACP::couper(QByteArray octets, const std::function<void(QJsonObject &&, qsizetype)> &rendre)
{
    const LigneBornee::Jointure j = LigneBornee::joindre(std::move(octets), m_retenue, m_saute, m_ligneMax);
    for (qsizetype debut = 0, bout; debut < j.complet && (bout = j.tampon.indexOf('\n', debut)) >= 0;
         debut = bout + 1) {
        if (bout == debut || bout - debut > m_ligneMax)
            continue;
        QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromRawData(j.tampon.constData() + debut, bout - debut));
        if (doc.isObject())
            rendre(doc.object(), bout - debut);
    }
}
