#pragma once

#include "voicesettings/Micro.h"

#include <QAudioDevice>
#include <QList>

// The audio inputs the sound system knows.
namespace AudioEntrees {

// In the order the system lists them, then the sound server's sources Qt does not list (sinks'
// monitors); empty when there are none. While the sound server does not answer, the list read
// last.
QList<Micro> disponibles();

// The input with that uid; a null device when none has it.
QAudioDevice appareil(const QString &uid);

// What a capture records from for the stored choice: the chosen input while it is plugged in,
// else the system's input (a null device when there is none or the sound server does not
// answer).
QAudioDevice pourChoix(const QString &uidChoisi);

} // namespace AudioEntrees
