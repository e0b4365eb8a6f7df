#pragma once

#include <QString>

// Dictated text typed as keyboard events into whatever has the focus, this application or
// another one. Here that takes an X11 display with the XTEST extension ("trusted"); elsewhere
// (Wayland alone, no display) the text goes to the clipboard instead.
namespace FrappeDictee {

enum class Resultat { tape, copie, echec };

bool confiance();
Resultat taper(const QString &texte);

} // namespace FrappeDictee
