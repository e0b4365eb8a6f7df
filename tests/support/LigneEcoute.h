#pragma once

#include <QImage>
#include <QString>

// The console's prompt line while the voice key is held: the listening status, then the words
// heard so far, in the recording red. A user lets go of the key on seeing the whole order there:
// the recogniser runs behind the sound, more so on a busy machine, and what shows at the release
// is what is heard.
namespace wxtest {

struct RougeDeLigne {
    int pixels = 0;  // red pixels in the line
    int etendue = 0; // the width they span, first to last
};
RougeDeLigne rougeDeLigne(const QImage &ligne);

// The width `texte` takes in the line's font (the application's, 13 pixels, medium): tells a
// first word heard from the whole order.
int largeurDansLaLigne(const QString &texte);

} // namespace wxtest
