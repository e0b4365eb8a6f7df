#pragma once

class AppState;

// The count of what waits for the user, shown on the launcher entry and in the window title.
void rafraichirBadgeDock(AppState &app);
