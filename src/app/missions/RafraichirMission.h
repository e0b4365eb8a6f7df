#pragma once

#include <QString>

class AppState;

// After a mission changed: the canvas lays out again, the dock badge and the saved session
// follow; when asked, a finished mission or one that waits for the user is announced.
void rafraichirMission(AppState &app, const QString &id, bool annoncer);
