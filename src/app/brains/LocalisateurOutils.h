#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds an agent tool the brains drive (claude, codex) among its candidate paths, in order.
// Under the test harness the system folders are looked for under the test's own home, so a
// tool installed on the machine never answers a test.
namespace LocalisateurOutils {

// The first candidate that names a file the user may run; a leading "~" is the home folder.
// Asked at every availability check: a few stat calls, no allocation when a fixed place has it.
// Then the folders of the search path (this process's and the login shell's) for a file named
// as the first candidate's.
std::optional<QString> premier(const QStringList &candidats);

// `nom` on the search path; under the test harness, only folders inside the test's home.
std::optional<QString> surLeChemin(const QString &nom);

// Where the absolute candidates are rooted: "" here, the home folder under tests.
QString racineSysteme();

} // namespace LocalisateurOutils
