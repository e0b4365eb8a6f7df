#pragma once

#include "kit/theme/PoliceMono.h"

#include <QFont>
#include <QString>
#include <QStringList>

// Opens a terminal face whatever is installed. Each face is looked for under its own family
// (installed by the user, or its own files among our resources), then under the free build
// of the same design that ships with the kit, then the system's monospace face. A terminal
// therefore always gets a fixed-pitch face, and the user's own install wins when present.
namespace PoliceTerminal {

// Unpacks the shipped faces into the cache folder on a thread of its own, unless an earlier
// start already did; called at start-up, so that the first terminal does not wait for it.
// Once per process, after the application's names are set.
void preparer();

// Registers the font files that ship with the kit (their unpacked copies when there are);
// once per process, later calls do nothing. Waits for the preparation if it is under way.
// Needs a QGuiApplication.
void enregistrer();

// Families tried for a face, in order, before the system monospace face.
QStringList familles(PoliceMono p);

// The first family the font database knows, else the system monospace family.
QString premiereDisponible(const QStringList &candidates);

// The family a terminal will draw a face with, here and now.
QString familleEnVigueur(PoliceMono p);

// The face at a point size, fixed pitch. The extended face drawn from the narrow family is
// widened by 23 %, as its own files would be.
QFont police(PoliceMono p, qreal points);

} // namespace PoliceTerminal
