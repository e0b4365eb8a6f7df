#pragma once

#include "kit/voice/MoteurIntentions.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class AppState;
class Brain;
class PorteApplication;
class VoixADE;

// The intent engine's switch, on until the user turns it off.
namespace ReglageMoteurIntentions {
QString titre();
QString detail();
bool actif();
} // namespace ReglageMoteurIntentions

// When the grammar took nothing, a small fast model translates the phrase into the kit's
// voice intentions and judges whether it was meant for the cockpit at all; a confident,
// addressed verdict is carried out through the voice pilot.
namespace TireurIntentions {

// Groq, else OpenRouter, whichever has its key in the workspace .env; none without.
std::unique_ptr<Brain> cerveau();
QCoro::Task<std::optional<VerdictIntentions>> traduire(AppState &app, QString phrase, AdresseVoix adresse);
// True when the request has been dealt with.
bool executer(AppState &app, PorteApplication &porte, VoixADE &voix, const VerdictIntentions &verdict,
              AdresseVoix adresse);

} // namespace TireurIntentions
