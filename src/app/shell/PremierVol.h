#pragma once

#include <QString>

#include <optional>

class AppState;

// The tutorial's side of the application state: whether it is time to open it at launch, its
// own scene, and the example phrase its panel puts in the command bar.
namespace PremierVol {

inline constexpr const char *nomScene = "Premier vol";

// Once per launch, from the root view's set-up. `drapeau` is the WX_BREVET switch (none:
// no forcing); without it the tutorial opens until it has once been completed or left.
void ouvrirLeBrevetSiCEstLHeure(AppState &app, std::optional<bool> drapeau);
void ouvrirLeBrevetSiCEstLHeure(AppState &app);
// The first scene named "Premier vol", created when there is none, made active; the welcome closes.
void ouvrirLaSceneDuPremierVol(AppState &app);
// The tour's scene, still named as the cockpit named it, takes its name in the interface
// language of the moment (on a change of language).
void nommerLaSceneDansLaLangue(AppState &app);
// A new run from its first mission, in its scene (the guide's "Refaire le premier vol").
void demarrerTutoriel(AppState &app);
// The phrase becomes the command bar's text, with nothing highlighted, and the bar takes the focus.
void poserDansLaBarre(AppState &app, const QString &texte);

} // namespace PremierVol
