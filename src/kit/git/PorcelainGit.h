#pragma once

#include "kit/git/LigneGit.h"
#include "kit/git/StatutGitLu.h"

#include <QString>
#include <optional>

// The git state of a folder on an agent host: the shell texts to run there and the reader
// of their output. Failures on the host are silenced and read back as none.
namespace PorcelainGit {

// Prints the repository's top folder, then "git status --porcelain".
QString commandeStatut(const std::optional<QString> &dossier);

// None when the first line is not an absolute path (no such folder, or not a repository).
std::optional<StatutGitLu> lireStatut(const QString &sortie);

std::optional<LigneGit> ligne(const QString &ligne);

// The diff of one listed file, for the diff reader. An untracked file is compared with
// /dev/null so that it reads as a new file.
QString commandeDiff(const QString &racine, const QString &chemin, bool nonSuivi);

} // namespace PorcelainGit
