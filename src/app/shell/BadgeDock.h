#pragma once

#include <QString>

#include <optional>

class AppState;

// The count of what waits for the user, shown on the launcher entry and in the window title.
void rafraichirBadgeDock(AppState &app);

namespace Presence {
// Nothing below 1, night or not; "☾3" at night, "3" otherwise.
std::optional<QString> badgeLabel(qint64 count, bool veilleuse);
} // namespace Presence

// The state's changes, coalesced: the badge is recomputed 400 ms after the last of a burst.
void brancherBadgeDock(AppState &app);
