#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

class QSaveFile;

// A file is replaced only by a complete copy. A buffered QSaveFile keeps what is written in a
// buffer, and its commit renames the temporary file even when emptying that buffer failed (a
// full disk): the target is left empty or cut short. Opened unbuffered, each write reaches the
// temporary file at once, so a refused byte makes the commit drop it instead.
namespace FichierAtomique {

// Opens `fichier` for writing, unbuffered; `mode` may add Text or Truncate.
bool ouvrir(QSaveFile &fichier, QIODevice::OpenMode mode = QIODevice::WriteOnly);

// `octets` as the whole of `chemin`, or nothing changed; `droits` given to the new copy.
bool ecrire(const QString &chemin, const QByteArray &octets,
            std::optional<QFileDevice::Permissions> droits = std::nullopt);

// A file the program keeps for the user (a list, a journal): written as `ecrire` does, and when
// the disk refuses it, kept in this process and written by `reessayer` once it can be. The next
// `enregistrer` of the same file replaces what waits: it carries the latest state. Any thread.
bool enregistrer(const QString &chemin, const QByteArray &octets,
                 std::optional<QFileDevice::Permissions> droits = std::nullopt);
// What waits for `chemin`, if anything.
std::optional<QByteArray> enAttente(const QString &chemin);
// What `chemin` holds for this process: what waits for it, else the file; nothing when there is
// neither or the file cannot be read.
std::optional<QByteArray> lire(const QString &chemin);
// Writes what waits for `chemin`; true when nothing waits any more.
bool reessayer(const QString &chemin);
// Told when a file starts waiting (true) and when a later `enregistrer` wrote it (false), on
// the thread of the write; one receiver, none by default.
void surAttente(std::function<void(const QString &chemin, bool attend)> quand);

} // namespace FichierAtomique
