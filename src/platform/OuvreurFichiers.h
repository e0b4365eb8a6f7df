#pragma once

#include <QString>

#include <functional>

// Opens a file with the user's default application (xdg-open, never Debian's `open`).
// Replaceable so that tests see what would have been opened without starting anything.
namespace OuvreurFichiers {

using Ouvreur = std::function<bool(const QString &chemin)>;

bool ouvrir(const QString &chemin);
// Installs another opener for the whole process; an empty one puts xdg-open back.
void remplacer(Ouvreur ouvreur);

} // namespace OuvreurFichiers
