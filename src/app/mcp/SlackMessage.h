#pragma once

#include "mcp/MCPTool.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

class AppState;

// A message for Slack made from a sentence: the channel and the recipient found through the
// server's own list tools, the text from the sentence (or given), asked for when missing. A
// post never leaves at once: it ends as a green-light request for the post tool.
namespace SlackMessage {

struct Canal {
    QString id;
    QString name;
    bool isMember = false;
    bool operator==(const Canal &) const = default;
};

// Word lists matched in a folded request.
bool slackWantsSend(const QString &plie);
bool slackWantsRead(const QString &plie);
// The answer to "read or write": "lire", "ecrire" or nothing.
std::optional<QString> slackGesteChoisi(const QString &reponse);

std::optional<QString> quotedMessage(const QString &texte);
std::optional<QString> tailAfter(const QString &requete);
std::optional<QString> recipientCandidate(const QString &plie);
QList<Canal> slackChannels(const QString &reponse);
std::optional<QString> slackUserId(const QString &candidat, const QString &reponse);
QStringList slackUserOptions(const QString &reponse);
QString slackPostArgs(const QString &channelId, const QString &text);
// The channel a folded request names, else the first the bot is in, else the first.
std::optional<Canal> canalPour(const QList<Canal> &canaux, const QString &plie);

QCoro::Task<void> resolveSlackMessage(AppState &app, MCPTool postTool, QString requestText,
                                      std::optional<QString> intent, std::optional<QString> presetMessage);
// Reads the first channel the bot is in (else the first) through the history tool.
QCoro::Task<void> resolveSlackHistory(AppState &app, MCPTool historyTool, QString requestText, std::optional<QString> intent);
void askSlackReadOrWrite(AppState &app, QString requestText, std::optional<QString> intent);

// The runner offers every Slack call here first: true when it takes the request over.
QCoro::Task<bool> reprendre(AppState &app, MCPTool tool, QString argsJSON, QString requestText,
                            std::optional<QString> intent);

} // namespace SlackMessage
