#pragma once

#include "voicesettings/Micro.h"

#include <QList>

// How a chosen input reads against the inputs present.
namespace ListeMicros {

// What the picker offers: the system default first, then each device with a uid, once.
QList<Micro> affichables(const QList<Micro> &micros);
// The chosen uid when one of `micros` has it, else the system default (empty).
QString resolu(const QString &uidChoisi, const QList<Micro> &micros);

// The device's name; "<uid> — débranché" when none of `micros` has that uid; the system
// default's label for an empty uid.
QString nom(const QString &uid, const QList<Micro> &micros);

} // namespace ListeMicros
