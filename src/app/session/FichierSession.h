#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The session file on disk: replaced in one step and readable by its owner only, from the
// first byte (the temporary file is created 0600, never widened then narrowed).
namespace FichierSession {

inline constexpr auto nom = "session.json";

// Creates `dossier` if needed, writes `octets` to a temporary file beside `fichier`, flushes
// it to disk and renames it over `fichier`. False when anything failed; `fichier` then holds
// its previous content.
bool ecrireAtomique(const QString &dossier, const QString &fichier, const QByteArray &octets);

// Where a file that did not read cleanly is kept before being replaced.
QString cheminDeCote(const QString &fichier, const QDateTime &quand);

// Keeps the current `fichier` under `deCote` (owner-only), without removing it. When that
// name is taken (two copies in the same second), a suffix "-2", "-3"… is added: an earlier
// copy is never replaced. The name used, or nothing when the copy failed.
std::optional<QString> garderDeCote(const QString &fichier, const QString &deCote);

// Removes the temporary files that a save killed before its rename left beside `fichier`.
void nettoyerTemporaires(const QString &fichier);

} // namespace FichierSession
