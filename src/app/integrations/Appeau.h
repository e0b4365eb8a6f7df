#pragma once

#include "integrations/EvenementAppeau.h"

class AppState;

// Where an event worth the user's attention goes besides the history: into the open voice
// conversation, and to the companion phone.
namespace Appeau {
// Nothing when headless or in demo mode. An event that deserves it and is not an agent's own
// state is announced into the open realtime conversation (the announcer keeps its own night and
// setting rules); then it is offered to the phone push.
// During the night watch, with the relay set up in the key file, it is pushed to the phone.
// True when the open conversation took it: nothing else should say it then.
bool appelerLAppeau(AppState &app, const EvenementAppeau &evenement);

} // namespace Appeau
