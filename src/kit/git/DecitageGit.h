#pragma once

#include <QString>
#include <optional>

// Git's quoted paths: a path holding unusual bytes is printed between double quotes with
// C-style escapes and each non-ASCII byte as a three-digit octal escape.
namespace DecitageGit {

// The plain path; a text that is not quoted comes back unchanged (but trimmed).
QString deciter(const QString &chemin);

// Value of the octal escape spelt by three bytes ("000" to "377"), or none.
std::optional<int> valeurOctale(char a, char b, char c);

} // namespace DecitageGit
