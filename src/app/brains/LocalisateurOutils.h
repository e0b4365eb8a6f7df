#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Finds an agent tool the brains drive (claude, codex) among its candidate paths, in order.
// Under the test harness the system folders are looked for under the test's own home, so a
// tool installed on the machine never answers a test.
namespace LocalisateurOutils {

// The first candidate that names a file the user may run; a leading "~" is the home folder.
// Asked at every availability check: a few stat calls, no allocation when nothing changed.
std::optional<QString> premier(const QStringList &candidats);

// Where the absolute candidates are rooted: "" here, the home folder under tests.
QString racineSysteme();

} // namespace LocalisateurOutils
