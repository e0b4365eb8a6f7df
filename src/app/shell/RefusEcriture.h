#pragma once

#include "kit/fichiers/EcritureSansLien.h"

#include <QString>

// What the user is told when a file of a shared folder was not written.
namespace RefusEcriture {

// The write was refused to keep the user's files safe (a link, another account's file), not
// failed: said where it was asked, not only in the history.
bool garde(EcritureSansLien::Refus refus);

// One sentence naming the file.
QString phrase(EcritureSansLien::Refus refus, const QString &fichier);

} // namespace RefusEcriture
