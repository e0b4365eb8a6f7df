#pragma once

#include "memory/MemoireEntry.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Memory notes kept inside a project: `.harlune/memoire/<day>-<first words>.md`, a small
// header then the text, and a `.gitignore` block in git projects so they stay out of history.
// File work runs on the caller's thread.
namespace MemoireFiches {

inline constexpr auto ligneGitignore = ".harlune/";

// Writes a new note (never over another one) and makes sure git ignores the folder: the
// file's name, or nothing when the folder or the file could not be written.
std::optional<QString> ecrire(const QString &texte, const QString &portee, const QString &scene,
                              const QString &sceneLibelle, const QString &racine, const QDateTime &date);
// Every note of the project as memory entries, by file name.
QList<MemoireEntry> toutes(const QString &racine);
std::optional<MemoireEntry> entree(const QString &contenu, const QString &nomFichier);
// "<day>[-<first words>].md", then "-2", "-3" … before ".md" while the name is taken.
QString nomFichier(const QString &texte, const QDateTime &date, const QSet<QString> &existants);
QString jourISO(const QDateTime &date); // the UTC day
QString amorceDuTexte(const QString &texte, int maximum);
QSet<QString> nomsExistants(const QString &racine);
QString dossier(const QString &racine);
// The new content of a .gitignore, or nothing when it already ignores the folder.
std::optional<QString> gitignoreComplete(const QString &existant);
void assurerGitignore(const QString &racine);

} // namespace MemoireFiches
