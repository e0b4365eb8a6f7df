#pragma once

#include <QString>

// Builders of the ssh and tmux command lines the kit hands to a shell.
namespace CommandeSSH {

// One word for a POSIX shell: every text is single-quoted, each inner quote becoming '\''.
QString guillemeter(const QString &texte);

} // namespace CommandeSSH
