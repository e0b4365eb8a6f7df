#pragma once

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// Files dropped onto a terminal whose agent runs on an SSH host: the bytes go to a fixed
// folder in the host account's home, then the remote path is typed into the agent's prompt.
namespace Becquee {

inline const QString dossierRelatif = QStringLiteral(".harlune/becquee");
inline const QString dossierDit = QStringLiteral("~/.harlune/becquee");
inline const QString expressionDossier = QStringLiteral("\"$HOME/.harlune/becquee\"");
inline constexpr int maxNom = 48;
inline const QString nomDeRepli = QStringLiteral("becquee");
inline constexpr int kittyChunkBase64 = 4096;
inline constexpr int kittyColonnesMax = 40;
inline constexpr int ttlJours = 7;

QString horodatage(const QDateTime &date, const QTimeZone &fuseau);
QString assainir(const QString &nom, int max = maxNom);
QString nomDepose(const QString &origine, const QDateTime &date, int rang, const QTimeZone &fuseau);

// The kind of an image told by its first bytes; nothing for anything else.
std::optional<QString> extensionDevinee(const QByteArray &octets);
bool doitConvertir(const QByteArray &octets);
bool estImageApercu(const QByteArray &octets);

// Inline preview in the kitty graphics protocol.
int kittyColonnes(int grille);
QString sequencesKitty(const QByteArray &png, std::optional<int> colonnes,
                       int tailleChunk = kittyChunkBase64);

QString cheminPourPrompt(const QString &chemin);
// Bracketed paste of the path and a space, never a Return: the prompt is not submitted.
QString insertion(const QString &chemin);

QString balayage(int ttlJours = Becquee::ttlJours);
// Reads the bytes on its standard input, writes them under the drop folder, prints the path.
QString script(const QString &nom, int ttlJours = Becquee::ttlJours);
CommandeSSH::Arguments argumentsSSH(const HoteSSH &hote, const QString &nom, int ttlJours, int timeout);

std::optional<QString> cheminRendu(const QString &sortie);
QString causeEchec(int code);

} // namespace Becquee
