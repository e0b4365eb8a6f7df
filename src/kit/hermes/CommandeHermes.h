#pragma once

#include <QString>

// Remote command lines that drive the hermes tool on an SSH host. Each is one script for
// the host's shell, run under "sh -c" with an extended PATH; it finds hermes itself and
// ends with a sentinel line "__HARLUNE__ec=…;sid=…;err=…" telling what hermes did.
namespace CommandeHermes {

// One turn in the named conversation; prints the answer, then the sentinel.
QString distanteAvecMeta(const QString &texte, const QString &conversation);

// A new thread opened with the text, then renamed to the conversation name when the
// chat worked and reported a session id (a second sentinel line for the rename).
QString creerEtBaptiser(const QString &texte, const QString &conversation);

} // namespace CommandeHermes
