#pragma once

#include <QString>

class QObject;

#include <functional>

// Opens a file with the user's default application (xdg-open, never Debian's `open`).
// Replaceable so that tests see what would have been opened without starting anything.
namespace OuvreurFichiers {

using Ouvreur = std::function<bool(const QString &chemin)>;

bool ouvrir(const QString &chemin);
// Opens the file and tells `fini`, on `contexte`'s thread, whether the opener said it opened
// it: xdg-open's exit status, waited for (a start alone says nothing). Never blocks.
void ouvrirPuis(const QString &chemin, QObject *contexte, std::function<void(bool ouvert)> fini);
// Installs another opener for the whole process; an empty one puts xdg-open back.
void remplacer(Ouvreur ouvreur);

} // namespace OuvreurFichiers
