#pragma once

#include <QFile>
#include <QString>

// What the cockpit keeps of a session — what the user said and typed, what the agents wrote,
// the memory — is for its owner alone: files 0600, their folders 0700. Existing ones, left by
// an earlier version, are tightened on the way.
namespace FichierPrive {

// The folder and its missing parents; the folder itself is made 0700, also when it was there.
bool assurerDossier(const QString &dossier);

// Makes an existing file 0600; true when it is so or does not exist.
bool resserrer(const QString &fichier);

// Opens `fichier` for writing with `mode`: a new file is created 0600, an existing one is
// made 0600 first.
bool ouvrir(QFile &fichier, QIODevice::OpenMode mode);

// An empty 0600 file when there is none, else the one there tightened: for files another
// program creates on first write (the database engine, the settings' writer), which keep
// the permissions they find.
bool preparer(const QString &fichier);

// Writes every byte to `fd`, again after an interrupted or short write; false when the file
// refused some.
bool toutEcrire(int fd, const QByteArray &octets);

} // namespace FichierPrive
