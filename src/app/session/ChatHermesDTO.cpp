#include "session/ChatHermesDTO.h"

#include "session/ChampsJson.h"

QJsonObject ChatHermesDTO::versJson() const
{
    QJsonObject o;
    ChampsJson::ecrire(o, QStringLiteral("hote"), hote);
    ChampsJson::ecrire(o, QStringLiteral("fil"), fil);
    ChampsJson::ecrire(o, QStringLiteral("titre"), titre);
    ChampsJson::ecrire(o, QStringLiteral("nom"), nom);
    return o;
}

std::optional<ChatHermesDTO> ChatHermesDTO::depuisJson(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    ChatHermesDTO chat;
    const bool bon = ChampsJson::texteOptionnel(o, QStringLiteral("hote"), chat.hote) &&
                     ChampsJson::texteOptionnel(o, QStringLiteral("fil"), chat.fil) &&
                     ChampsJson::texteOptionnel(o, QStringLiteral("titre"), chat.titre) &&
                     ChampsJson::texteOptionnel(o, QStringLiteral("nom"), chat.nom);
    if (!bon)
        return std::nullopt;
    return chat;
}
