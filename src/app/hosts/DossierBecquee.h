#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Where pasted images and converted copies are written before their path is handed to an
// agent: a folder of ours that only the user can enter, so that no other account can plant
// a link at a name we are about to write, nor read what was pasted. Files are created
// exclusively: an existing name is never written through, the next free one is taken.
namespace DossierBecquee {

inline const QString nomDossier = QStringLiteral("wexmoor-becquee");

// $XDG_RUNTIME_DIR when set, else the cache folder ($XDG_CACHE_HOME or ~/.cache).
QString parent();

// The folder under `parent`, created owner-only when missing and brought back to owner-only
// when it is ours; nothing when it cannot be made, is a link, is not a folder or belongs to
// someone else.
std::optional<QString> preparer(const QString &parent = DossierBecquee::parent());

// Writes `octets` into a new file "<base><extension>" of `dossier`, or "<base>-1<extension>",
// "-2"… when taken; the file's path, or nothing when no file could be written whole.
std::optional<QString> creerExclusif(const QString &dossier, const QString &base, const QString &extension,
                                     const QByteArray &octets);

} // namespace DossierBecquee
