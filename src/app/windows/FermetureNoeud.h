#pragma once

#include <QString>

#include <optional>

class AppState;

// Closing a canvas node by its id, whoever asks (the door, the keyboard), and the names the
// cards show on their headers, by which the user designates them.
namespace FermetureNoeud {

// Closes the node, handing it to the owner of its kind. True when a closing was done (or, for
// the browser, when it was hidden already); false for a node of a kind that does not close
// this way (notes, cards of memory, tool results and the like, the focus tile), or one that
// is not there.
bool fermer(AppState &app, const QString &id);

// The title a card shows on its header, in the interface language; nothing for the kinds
// whose name comes from elsewhere (terminals, agent windows, documents, chats) or an id no
// card has.
std::optional<QString> titreCarte(const AppState &app, const QString &id);

// The card of the visible scene whose shown title is `nom` (case, accents and a workbook's
// extension aside), first in the canvas order.
std::optional<QString> carteNommee(const AppState &app, const QString &nom);

} // namespace FermetureNoeud
