#pragma once

#include <QString>
#include <QStringList>

// A scope of the user's own systemd manager, for a run no control group of ours can hold: the
// manager makes the group and caps it, where it has the memory controller delegated to it.
namespace PorteeUtilisateur {

// Whether such a scope can be made now: systemd-run is there, the user's manager answers on
// its runtime folder, and the memory controller is delegated to it.
bool disponible();
// The words that start a command in a new scope named `nom` with those caps, up to "--".
QStringList prefixe(const QString &nom, qint64 memoire, int processus);

} // namespace PorteeUtilisateur
