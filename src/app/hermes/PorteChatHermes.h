#pragma once

#include "kit/door/ReponsePorte.h"

#include <QString>

#include <optional>

class AppState;
class CarteChatHermes;

// The control door's two chat verbs: they answer as soon as the message has left; Ridaru's
// answer shows on the card, never in the reply.
namespace PorteChatHermes {

// A host as typed or spoken, turned into a known host's name where one matches.
std::optional<QString> nomHotePourRoutage(AppState &app, const QString &hote);
// The card that should take a text on that host (any host when empty), opened when none.
CarteChatHermes *carteChatPour(AppState &app, const QString &hote);
PorteJSON donneesCarteChat(AppState &app, const CarteChatHermes &carte);

ReponsePorte ouvrirChat(AppState &app, const QString &hote, const QString &texte);
ReponsePorte messageChat(AppState &app, const QString &texte, const QString &cible);

} // namespace PorteChatHermes
