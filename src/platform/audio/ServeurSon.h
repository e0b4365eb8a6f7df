#pragma once

#include <QString>

// Whether the sound server answers, asked before each QtMultimedia call that waits on it: Qt's
// own calls wait up to half a minute on a server that takes the connection and then says
// nothing, and they are made on the GUI thread. This asks through a conversation of our own that
// gives up after a second; a server found mute is taken as mute for a few seconds more, so that
// a burst of sounds or lookups costs a single wait. A server that is not there at all answers at
// once (it refuses), and Qt then finds no device by itself.
namespace ServeurSon {

// False only when the server took the connection and did not answer in time.
bool repond();

// Why sound is unavailable when it does not, for the user.
QString raisonMuet();

} // namespace ServeurSon
