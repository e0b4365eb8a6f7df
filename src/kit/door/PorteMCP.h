#pragma once

#include "kit/voice/OutilVoix.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

// What harlune-mcp needs to expose the control door as MCP tools: one "hrl_" tool per
// door verb plus the guide it answers itself, and the JSON-RPC messages around them.
namespace PorteMCP {

inline constexpr QStringView prefixe = u"hrl_";
inline constexpr QStringView versionProtocole = u"2024-11-05";
inline constexpr QStringView nomServeur = u"harlune-mcp";
inline constexpr QStringView versionServeur = u"1.0.0";

// The tool the server answers by itself, without the door.
const OutilVoix &outilGuide();
// The verbs whose request names the calling agent when the caller did not.
const QStringList &verbesAvecNodeId();

// {"name": "hrl_<nom>", "description", "inputSchema": {"type": "object", "properties",
// "required"}}.
QJsonObject outil(const OutilVoix &outil);
// The door verbs, in table order, described in English or in French.
QJsonArray outils(bool enAnglais = false);
// The guide first, then the door verbs.
QJsonArray outilsExposes(bool enAnglais = false);

// True for the guide, with or without the prefix; compared exactly.
bool estLocal(const QString &nomOutil);
// The door verb a tool name stands for: prefix dropped once, normalised, English
// alias folded.
QString verbe(const QString &nomOutil);

// JSON-RPC 2.0 messages; an undefined id (none given) is written null.
QJsonObject resultat(const QJsonValue &id, const QJsonObject &resultat);
QJsonObject erreur(const QJsonValue &id, int code, const QString &message);
QJsonObject reponseInitialize(const QJsonValue &id);
QJsonObject reponseListe(const QJsonValue &id, bool enAnglais = false);
// What a client sends: a request expecting an answer under `id`, and a notification.
QJsonObject requete(qint64 id, const QString &methode, const QJsonObject &params);
QJsonObject notification(const QString &methode, const QJsonObject &params);

// The result of tools/call: the door's reply text as it came, and whether it failed.
QJsonObject contenuAppel(const QString &corpsJSON, bool ok);
// The door request body of a tool call: the arguments with "action" set from the tool
// name (an "action" argument never survives).
QJsonObject corpsAppel(const QString &nomOutil, const QJsonObject &arguments);
// The same, and for the verbs that name their agent, the calling terminal's node id
// when the caller gave no agent.
QJsonObject corpsAppel(const QString &nomOutil, const QJsonObject &arguments, const QString &nodeId);

// One message as one line of compact JSON, keys sorted, "/" not escaped, no line end;
// "{}" when it cannot be written.
QByteArray ligne(const QJsonObject &message);
// The same, with its "id" written exactly as `idBrut` (the request's own bytes), so that an
// id of any size or form comes back as it was sent.
QByteArray ligne(const QJsonObject &message, QByteArrayView idBrut);

} // namespace PorteMCP
