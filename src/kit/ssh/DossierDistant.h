#pragma once

#include <QString>
#include <optional>

// A folder on an agent host ("~", "$HOME", "~/code", "/srv/app"), turned into one word
// that a POSIX shell on the host can take after "cd ".
namespace DossierDistant {

// None when there is no folder to enter ("", blank, "."): callers then enter the home folder.
// "$HOME" stays double-quoted so the host's shell expands it; everything else is single-quoted.
std::optional<QString> expression(const std::optional<QString> &dossier);

// The expression, or the home folder when there is none.
QString expressionOuMaison(const std::optional<QString> &dossier);

} // namespace DossierDistant
