#pragma once

#include <QString>

#include <optional>

// The text files of the memory folders (lessons, skills, notes, knowledge): UTF-8 in and out,
// written so that a reader never sees half a file.
namespace FichierTexte {

// The whole file as UTF-8; nothing when it cannot be read or is not valid UTF-8.
std::optional<QString> lireUtf8(const QString &chemin);

// Replaces (or creates) `chemin` in one step: a temporary file beside it, then a rename. The
// folder may be shared (a project's): a link, at the name or among the folders, or another
// account's file is refused, never followed.
bool ecrireAtomique(const QString &chemin, const QString &texte);

// Creates `chemin` in one step and never replaces an existing file: false when the name is
// taken, by a file, a link or anything else (`pris` set), or the write failed.
bool creerAtomique(const QString &chemin, const QString &texte, bool *pris = nullptr);

// A header value on one line: every line break becomes a space, so that a value can neither
// add a key nor close the header.
QString uneLigne(const QString &valeur);

// A markdown line with its heading marks: "#" and spaces trimmed at both ends.
QString sansDieses(const QString &ligne);

} // namespace FichierTexte
