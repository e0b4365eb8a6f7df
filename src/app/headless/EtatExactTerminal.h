#pragma once

#include "terminals/EtatTerminal.h"
#include "windows/FenetreEtat.h"

#include <QString>

class AppState;

// The window state of a terminal agent once its own hooks have had their say: an ended
// terminal is idle; a live one follows its hook status (working, needs you, idle for a
// start or an end) and keeps `repli`, the screen's verdict, when it reported none.
FenetreEtat etatExactTerminal(AppState &etat, const QString &session, const EtatTerminal &vie,
                              FenetreEtat repli);
