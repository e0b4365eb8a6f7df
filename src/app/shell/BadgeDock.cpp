#include "shell/BadgeDock.h"

// Nothing to show it on yet: the presence layer (launcher entry, window title) fills this in.
void rafraichirBadgeDock(AppState &) {}
