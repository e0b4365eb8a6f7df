#pragma once

#include <QString>

// One spelling per path, so that paths the agents report and paths git prints compare as
// strings: a leading "~" expanded, doubled "/" and "." components dropped, a trailing "/"
// dropped, ".." folded in absolute paths only (a relative "../x" means nothing without its
// folder). The disk is not read.
namespace CheminStandard {

QString standardiser(const QString &chemin);

// The real location of an absolute path, also when its tail does not exist yet: the deepest
// existing ancestor resolved by realpath(3), the missing components appended. A relative path
// comes back standardised.
QString reel(const QString &chemin);

} // namespace CheminStandard
