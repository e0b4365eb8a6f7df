#pragma once

#include "support/ServeurOpenAIFactice.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>

// Scripted replies of the Anthropic Messages API for the stand-in service: a whole answer, an
// event stream as the service writes it (event lines, ping, usage at both ends), and errors.
namespace wxtest::Messages {

struct Usage {
    Usage(int entree, int sortie, std::optional<int> cacheEcrit = {}, std::optional<int> cacheLu = {})
        : entree(entree), sortie(sortie), cacheEcrit(cacheEcrit), cacheLu(cacheLu)
    {
    }
    int entree;
    int sortie;
    std::optional<int> cacheEcrit;
    std::optional<int> cacheLu;
};

inline QJsonObject usage(const Usage &u)
{
    QJsonObject o{{QStringLiteral("input_tokens"), u.entree}, {QStringLiteral("output_tokens"), u.sortie}};
    if (u.cacheEcrit)
        o.insert(QStringLiteral("cache_creation_input_tokens"), *u.cacheEcrit);
    if (u.cacheLu)
        o.insert(QStringLiteral("cache_read_input_tokens"), *u.cacheLu);
    return o;
}

inline ReponseScriptee json(const QJsonArray &contenu, std::optional<QJsonObject> u = std::nullopt)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("message")},
                  {QStringLiteral("role"), QStringLiteral("assistant")},
                  {QStringLiteral("content"), contenu}};
    if (u)
        o.insert(QStringLiteral("usage"), *u);
    ReponseScriptee r;
    r.entetes = {{"Content-Type", "application/json"}};
    r.morceaux = {QJsonDocument(o).toJson(QJsonDocument::Compact)};
    return r;
}

inline QJsonObject blocTexte(const QString &texte)
{
    return {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), texte}};
}

inline ReponseScriptee texte(const QString &t, std::optional<Usage> u = std::nullopt)
{
    return json(QJsonArray{blocTexte(t)}, u ? std::optional(usage(*u)) : std::nullopt);
}

inline QByteArray evenement(const char *nom, const QJsonObject &donnees)
{
    return QByteArray("event: ") + nom + "\ndata: " + QJsonDocument(donnees).toJson(QJsonDocument::Compact) + "\n\n";
}

inline QByteArray ligneDelta(const QString &t)
{
    return evenement("content_block_delta",
                     {{QStringLiteral("type"), QStringLiteral("content_block_delta")},
                      {QStringLiteral("index"), 0},
                      {QStringLiteral("delta"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text_delta")}, {QStringLiteral("text"), t}}}});
}

inline QByteArray ligneErreur(const QString &type, const QString &message)
{
    return evenement("error", {{QStringLiteral("type"), QStringLiteral("error")},
                               {QStringLiteral("error"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("message"), message}}}});
}

// The stream of one answer: message_start (input counts), the text block with a ping, the
// deltas, message_delta (output count) and message_stop when `fin`.
inline ReponseScriptee flux(const QStringList &deltas, std::optional<Usage> u = Usage{25, 9}, bool fin = true)
{
    ReponseScriptee r;
    r.flux = true;
    r.entetes = {{"Content-Type", "text/event-stream"}};
    QJsonObject message{{QStringLiteral("id"), QStringLiteral("msg_1")},
                        {QStringLiteral("type"), QStringLiteral("message")},
                        {QStringLiteral("role"), QStringLiteral("assistant")},
                        {QStringLiteral("content"), QJsonArray{}}};
    if (u) {
        QJsonObject debut = usage(*u);
        debut.insert(QStringLiteral("output_tokens"), 1);
        message.insert(QStringLiteral("usage"), debut);
    }
    r.morceaux << evenement("message_start", {{QStringLiteral("type"), QStringLiteral("message_start")}, {QStringLiteral("message"), message}})
               << evenement("content_block_start",
                            {{QStringLiteral("type"), QStringLiteral("content_block_start")},
                             {QStringLiteral("index"), 0},
                             {QStringLiteral("content_block"), blocTexte(QString())}})
               << evenement("ping", {{QStringLiteral("type"), QStringLiteral("ping")}});
    for (const QString &d : deltas)
        r.morceaux << ligneDelta(d);
    r.morceaux << evenement("content_block_stop", {{QStringLiteral("type"), QStringLiteral("content_block_stop")}, {QStringLiteral("index"), 0}});
    QJsonObject delta{{QStringLiteral("type"), QStringLiteral("message_delta")},
                      {QStringLiteral("delta"), QJsonObject{{QStringLiteral("stop_reason"), QStringLiteral("end_turn")}}}};
    if (u)
        delta.insert(QStringLiteral("usage"), QJsonObject{{QStringLiteral("output_tokens"), u->sortie}});
    r.morceaux << evenement("message_delta", delta);
    if (fin)
        r.morceaux << evenement("message_stop", {{QStringLiteral("type"), QStringLiteral("message_stop")}});
    return r;
}

// The service's error body: {"type":"error","error":{"type":…,"message":…}}.
inline QByteArray corpsErreur(const QString &type, const QString &message)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                     {QStringLiteral("error"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("message"), message}}}})
        .toJson(QJsonDocument::Compact);
}

} // namespace wxtest::Messages
