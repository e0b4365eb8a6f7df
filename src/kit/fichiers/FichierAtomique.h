#pragma once

#include <QIODevice>

class QSaveFile;

// A file is replaced only by a complete copy. A buffered QSaveFile keeps what is written in a
// buffer, and its commit renames the temporary file even when emptying that buffer failed (a
// full disk): the target is left empty or cut short. Opened unbuffered, each write reaches the
// temporary file at once, so a refused byte makes the commit drop it instead.
namespace FichierAtomique {

// Opens `fichier` for writing, unbuffered; `mode` may add Text or Truncate.
bool ouvrir(QSaveFile &fichier, QIODevice::OpenMode mode = QIODevice::WriteOnly);

} // namespace FichierAtomique
