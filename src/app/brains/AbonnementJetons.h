#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <optional>

// The access tokens the claude and codex tools stored when the user logged in, read on demand
// for each usage request and never kept, logged or shown.
namespace AbonnementJetons {

std::optional<QString> claudeToken(const QByteArray &depuis);
std::optional<QString> codexToken(const QByteArray &depuis);

// ~/.claude/.credentials.json, then ~/.config/claude/.credentials.json.
QCoro::Task<std::optional<QString>> claude();
// ~/.codex/auth.json.
std::optional<QString> codex();

// A GET with the bearer token and the given headers, 8 s at most; the body of a 200 only.
// The token goes only over https, or to this machine.
QCoro::Task<std::optional<QByteArray>> get(QString adresse, QString token, QList<QPair<QByteArray, QByteArray>> entetes);

// The vendors' usage endpoints.
QString adresseClaude();
QString adresseCodex();

// Tests put loopback stand-ins in place of the vendors' hosts (scheme and authority only).
void remplacerHotes(std::optional<QString> claude, std::optional<QString> codex);

} // namespace AbonnementJetons
