#pragma once

#include <QByteArray>
#include <QString>

// Writes a picture at a path named by a door request without ever writing through a link:
// every folder below the root and the last part of the path are opened without following a
// link, the bytes go to a new file of the same folder, and that file is renamed over the
// name. A name or a folder that another account could have planted in a shared folder is
// therefore never followed, and a file of the user that is not a picture is never replaced.
namespace EcritureCapture {

enum class Issue {
    ecrite,            // a new file
    remplacee,         // an earlier PNG picture at that name, now replaced
    lien,              // the name is a symbolic link: nothing written
    dossierLien,       // a folder of the path is a symbolic link: nothing written
    autreProprietaire, // the name holds another account's file: nothing written
    horsRacine,        // the path is not beneath the root: nothing written
    pasFichier,        // a folder, a device, a pipe…: nothing written
    pasPNG,            // a file that is not a PNG picture: nothing written
    echec              // the folder or the write failed: nothing left behind
};

// The eight bytes every PNG file begins with.
bool estPNG(const QByteArray &debut);

// `chemin` absolute, beneath `racine` (the home folder or the cockpit's temporary folder);
// missing folders below the root are made.
Issue ecrire(const QString &chemin, const QByteArray &octets, const QString &racine);

// Creates the folder owner-only when missing and tightens it when it is ours; false when it
// is a link, not a folder, someone else's, or cannot be made. Its parent must exist.
bool preparerDossierPrive(const QString &dossier);

} // namespace EcritureCapture
