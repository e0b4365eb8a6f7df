#pragma once

#include "kit/ssh/DossierLu.h"
#include "kit/ssh/EntreeDistante.h"

#include <QList>
#include <QString>
#include <optional>

// Listing a folder on an agent host: the shell text to run there, the reader of its
// output, and the path moves of a folder browser.
namespace ListeDistante {

// Prints the folder's physical path, then its long listing in the C locale. A folder that
// cannot be entered prints the shell's error as the first line instead.
QString commande(const std::optional<QString> &dossier);

// None when the first line is not an absolute path (the folder was not entered).
std::optional<DossierLu> lire(const QString &sortie);

// One line of "ls -lAnp"; none for the total line, other file types and unreadable lines.
std::optional<EntreeDistante> entree(const QString &ligne);

// Folders first, then visible before hidden, then by name ignoring case; stable.
QList<EntreeDistante> trier(QList<EntreeDistante> entrees);

std::optional<QString> parent(const QString &chemin);
QString joindre(const QString &dossier, const QString &nom);

} // namespace ListeDistante
