#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A file the program could not read is moved aside rather than replaced by the next write:
// the user may want it back. The copy is owner-only and never replaces an earlier one.
namespace MiseDeCote {

// "<fichier>.illisible-<UTC date>".
QString nomDeCote(const QString &fichier, const QDateTime &quand);

// Renames `fichier` to its name aside for `quand`; when that name is taken (two in the same
// second) a suffix "-2", "-3"… is added. The name used, or nothing when the file stays where
// it was.
std::optional<QString> mettreDeCote(const QString &fichier, const QDateTime &quand);

} // namespace MiseDeCote
