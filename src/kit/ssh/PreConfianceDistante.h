#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Before claude or codex starts in a folder of a remote host, the folder is marked as trusted
// in the tool's own settings, so the tool does not stop on its trust question. claude's JSON
// is edited on the host by a script; codex's TOML is read over ssh, edited on this side by the
// same code as a local file, and written back.
namespace PreConfianceDistante {

QString guillemeter(const QString &texte);

// "$HOME" (left for the host's shell) when there is no folder, a "~/…" folder under it, else
// the quoted folder.
QString expressionDossier(const std::optional<QString> &dossier);

// The script run on the host; nothing for a tool whose settings are not edited there.
std::optional<QString> script(const AgentCLI &cli, const std::optional<QString> &dossier);

// Nothing when the tool has no script, or when the host's destination is refused.
std::optional<QStringList> argumentsSSH(const HoteSSH &hote, const AgentCLI &cli,
                                        const std::optional<QString> &dossier, int timeout);

// codex's settings file over ssh. Both scripts follow a linked file to the file it names.
namespace Codex {

// No codex file is read past this size.
inline constexpr qint64 plafond = 1048576;

// Exit statuses of both scripts besides 0 (and ssh's own 255).
inline constexpr int sansDossier = 3; // no ~/.codex: codex is not set up there
inline constexpr int echec = 4;       // not a regular file, unreadable, not written
inline constexpr int bouge = 5;       // the file changed since it was read: read it again
inline constexpr int tropLourd = 6;

// Prints the host's home folder, a NUL, then "-" when there is no file, or "+" and its bytes.
QString lecture();
struct Lu {
    QString maison;
    std::optional<QByteArray> contenu; // none: no file yet
    bool operator==(const Lu &) const = default;
};
// What a successful `lecture` printed; none when it is not that shape or over the cap.
std::optional<Lu> lu(const QByteArray &sortie);

// POSIX cksum's line for these bytes ("CRC size"), "-" for no file: how the writing script
// knows that the file is still the one that was read.
QString empreinte(const std::optional<QByteArray> &contenu);

// Replaces the file with the bytes on its standard input, through a temporary file beside
// it that takes the file's mode (owner-only for a new file), when the file's fingerprint is
// still `attendue` (else exits with `bouge`) and the bytes received are whole (`nouvelle`): a
// connection cut half-way never leaves a truncated file.
QString ecriture(const QString &attendue, const QString &nouvelle);

std::optional<QStringList> argumentsLecture(const HoteSSH &hote, int timeout);
std::optional<QStringList> argumentsEcriture(const HoteSSH &hote, const QString &attendue,
                                             const QString &nouvelle, int timeout);

} // namespace Codex

} // namespace PreConfianceDistante
