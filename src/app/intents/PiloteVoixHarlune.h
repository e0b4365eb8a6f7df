#pragma once

#include "kit/voice/IntentionHarlune.h"

#include <QString>

#include <optional>

class AppState;
class CarteChatHermes;
class PorteApplication;
class VoixADE;
struct MondeVoix;
struct SessionTerminal;

// Carries one of the kit's voice intentions out on the cockpit and returns the sentence to
// speak: for the realtime conversation and the intent engine (a voice origin) and for the
// control door (none). Draws the gesture's stroke and records the reply as the last voice
// action; keeps nothing between calls.
class PiloteVoixHarlune {
public:
    PiloteVoixHarlune(AppState &app, PorteApplication &porte, VoixADE &voix, bool origineVoix);

    // None for the intentions that are not the pilot's (the orchestrator's fallback, a
    // verdict), and for those whose subsystem is not in the cockpit yet.
    std::optional<QString> executer(const IntentionHarlune &intention);

    // The world `etat` reports, when the caller has just taken it; taken afresh otherwise.
    const MondeVoix *monde = nullptr;

private:
    std::optional<QString> appliquer(const IntentionHarlune &intention);
    std::optional<SessionTerminal> viser(const QString &nom) const;
    QString dicter(const QString &dit, const QString &texte, bool valider);
    QString dicterAUneConversation(CarteChatHermes *carte, const QString &texte);
    QString lire(const QString &agent, bool depuisPrompt);
    QString introuvable(const QString &nom) const;
    QStringList nomsConnus() const;

    AppState &app;
    PorteApplication &porte;
    VoixADE &voix;
    bool origineVoix;
    // Whether the dictation just carried out reached its agent (the tutorial counts
    // only an order given).
    bool dicteeTapee = false;
};
