#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// Dictated text typed as keyboard events into whatever has the focus, this application or
// another one. Here that takes an X11 display with the XTEST extension ("trusted"); elsewhere
// (Wayland alone, no display) or when typing fails, the text goes to the clipboard instead.
namespace FrappeDictee {

enum class ResultatFrappe {
    frappee, // typed (an empty text too: it needs nothing)
    copiee,  // not typed, put on the clipboard instead
    ratee,   // not typed, and the clipboard could not take it either
};

// The text cut into packets of at most `taille` UTF-16 units, never inside a user-perceived
// character; a character longer than that makes a packet of its own.
QStringList paquets(const QString &texte, int taille = 16);

bool confiance();
// The same for the cockpit's own windows: only on an X server. Off screen no display is opened
// (Xlib ends the process when the server named in DISPLAY goes away), nor is any typed into.
bool confianceSurCetAffichage();

// Types the text, one XTEST burst per packet; blocks the calling thread while it types. The
// clipboard fallback is written on the GUI thread.
ResultatFrappe taper(const QString &texte);

// The same on a typing thread of its own, texts one after another in the order given; `ensuite`
// runs on the GUI thread, and not at all once `garde` is gone.
void taperEnFond(const QString &texte, QObject *garde, std::function<void(ResultatFrappe)> ensuite);

} // namespace FrappeDictee
