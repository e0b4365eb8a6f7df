#pragma once

#include <QString>

#include <optional>

class AppState;
class VoiceEngine;

namespace MainsLibresTuning {
// WX_MAINSLIBRES_FAST=1 shortens the end-of-speech silence, for tests.
bool fastTest();
qint64 silenceMs();
} // namespace MainsLibresTuning

// The spoken on/off of wake-word listening.
enum class HandsFreeCommand { activerEcoute, couperEcoute };

namespace HandsFreeCommands {
std::optional<HandsFreeCommand> detect(const QString &texte);
// The same, given the kit's folding of `texte` already made.
std::optional<HandsFreeCommand> detect(const QString &texte, const QString &plie);
}

// The application's side of hands-free mode: the menu's switch, the spoken commands and the
// history lines of the microphone courtesy.
namespace MainsLibres {
// Wake-word errors as a history line and a toast; installed once.
void installerErreurs(AppState &app, VoiceEngine &voix);
void toggleHandsFree(AppState &app, VoiceEngine &voix);
void commandeEcoute(AppState &app, VoiceEngine &voix);
void commandeNEcoutePlus(AppState &app, VoiceEngine &voix);
void noteMicCourtesy(AppState &app, bool suspendu);
// Carries out a spoken on/off command of the request; false when the request is none.
bool traiterCommande(AppState &app, const QString &texte);
bool traiterCommande(AppState &app, const QString &texte, const QString &plie);
} // namespace MainsLibres
