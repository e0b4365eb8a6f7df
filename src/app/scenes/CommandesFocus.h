#pragma once

#include "focus/CibleYouTube.h"
#include "intents/CommandeMusique.h"

#include <QCoroTask>
#include <QString>

class AppState;

// The orders of the focus tile: volume, pause and resume, a video or playlist to play, and
// the video site searched for a spoken query whose first result is played.
namespace CommandesFocus {

// With the focus tile hidden only says that no music plays.
void commandeMusique(AppState &app, const CommandeMusique &commande);
// A target whose ids are not the site's own alphabet is refused, and nothing opens.
void playYouTube(AppState &app, const CibleYouTube &cible);
// Returns at once; the search reports when its page arrives.
void searchYouTube(AppState &app, const QString &query);
// The search itself, from the request to what it reports.
QCoro::Task<void> rechercherEtJouer(AppState &app, QString query);

} // namespace CommandesFocus
