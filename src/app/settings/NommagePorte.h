#pragma once

#include "kit/door/ReponsePorte.h"

#include <QStringList>

class AppState;

// Replaces the call-sign roster on request, from the door's `nommage` verb or by voice:
// refused names are said, a request of refused names only changes nothing.
namespace NommagePorte {
ReponsePorte appliquer(AppState &app, const QStringList &noms);
}
