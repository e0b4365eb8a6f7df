#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <optional>

// Marks a local folder as trusted in claude's and codex's own configuration before the agent
// starts there, so that neither waits on a trust question nobody sees from the canvas.
namespace PreConfiance {

// Why codex's file was left as it is: where its TOML reader stopped (from 1), or no place at
// all for a file that is not UTF-8 text.
struct Illisible {
    std::optional<int> ligne;
    std::optional<int> colonne;
    bool operator==(const Illisible &) const = default;
};

// The new text of codex's file, none when nothing must be written, or why it cannot be read.
using EditionTOML = std::expected<std::optional<QString>, Illisible>;

// What `accorder` did: whether a file was written, and the sentence for the user when a file
// that could not be read was left alone.
struct Accord {
    bool ecrit = false;
    std::optional<QString> avertissement;
    explicit operator bool() const { return ecrit; }
};

Accord accorder(const AgentCLI &cli, const QString &dossier, const QString &home);
// The new contents of `.claude.json`, or none when nothing must be written.
std::optional<QByteArray> jsonAvecConfiance(const std::optional<QByteArray> &contenu, const QString &chemin);
// The new text of `.codex/config.toml`. The file is read and checked by a TOML library: a
// folder it already trusts, however the table is spelt, gives none; otherwise the table is
// added where the rest of the text (comments, order, layout) stays as it was, and the result
// is only given once the library reads it back as the same document plus that table.
EditionTOML tomlAvecConfiance(const QString &texte, const QString &chemin);
// The same on the file's bytes; bytes that are not UTF-8 are unreadable, with no place.
std::expected<std::optional<QByteArray>, Illisible> octetsAvecConfiance(const QByteArray &octets,
                                                                        const QString &chemin);
// The sentence shown when codex's file is left alone, naming it on the given host (this
// machine when none).
QString phraseIllisible(const Illisible &pourquoi, const std::optional<QString> &hote = std::nullopt);

// The same edit on an SSH host: the file is read over ssh, edited here by `octetsAvecConfiance`
// and written back in place, only while it is still what was read. Gives the sentence for the
// user when the file was left alone because it cannot be read; failures are otherwise silent,
// and codex then asks its own question.
// The folder codex is told to trust on a host whose home is `maison`: "~/x" is the folder
// under that home, no folder the home itself.
QString dossierSurLHote(const std::optional<QString> &dossier, const QString &maison);
QCoro::Task<std::optional<QString>> accorderCodexDistant(HoteSSH hote, std::optional<QString> dossier,
                                                         QMap<QString, QString> env, int timeout);

} // namespace PreConfiance
