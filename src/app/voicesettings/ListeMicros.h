#pragma once

#include "voicesettings/Micro.h"

#include <QList>

// How a chosen input reads against the inputs present.
namespace ListeMicros {

// The device's name; "<uid> — débranché" when none of `micros` has that uid; the system
// default's label for an empty uid.
QString nom(const QString &uid, const QList<Micro> &micros);

} // namespace ListeMicros
