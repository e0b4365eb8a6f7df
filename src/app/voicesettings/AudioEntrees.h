#pragma once

#include "voicesettings/Micro.h"

#include <QList>

// The audio inputs the sound system knows.
namespace AudioEntrees {

// In the order the system lists them; empty when it lists none.
QList<Micro> disponibles();

} // namespace AudioEntrees
