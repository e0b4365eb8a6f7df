#pragma once

#include <QString>

class AppState;

// The requests about generated cards, in the order the pipeline tries them: a new card, an
// order to a live one, a share, a retouch. True when the request was taken.
namespace OrdresAtelier {
bool traiter(AppState &app, const QString &texte);
}
