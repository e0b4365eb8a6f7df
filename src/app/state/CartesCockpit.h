#pragma once

#include <QString>

class AppState;

// The state's services around the canvas cards: bringing one to the front of its column,
// and the spoken name every card carries for screen readers.
namespace CartesCockpit {

// A node of a known kind takes the window focus; a column card moves to the head of
// column 1 (and a pass runs) unless it is already there.
void focusCard(AppState &app, const QString &id);
QString cardAccessibilityLabel(const AppState &app, const QString &id);

inline constexpr auto capacitesCardId = "card.capacites";
inline constexpr auto mcpPendingCardId = "card.mcp.pending";

} // namespace CartesCockpit
