#pragma once

#include "voice/AnnoncesTaches.h"

#include <QDateTime>
#include <QList>

#include <functional>

class AppState;

// Whether task announcements are on: "annoncesTaches", else the older "calloutsConversation",
// else on.
namespace ReglageAnnoncesTaches {
bool actif();
}

// One followed agent as seen at this tick.
struct AgentObserve {
    ContexteAgent contexte;
    PhaseAnnonce phase = PhaseAnnonce::demarre;
    ExactitudeAnnonce exactitude = ExactitudeAnnonce::exacte;
    double calme = 0; // seconds of quiet on its screen
};

// Follows every agent terminal and mission on each terminal tick and says, once things have
// settled, which finished and which need the user.
class ObservateurAnnonces {
public:
    struct Branchements {
        std::function<bool()> actif;
        std::function<bool()> veilleuse;
        // The voice edge listens or speaks: news waits.
        std::function<bool()> occupe;
        std::function<QList<AgentObserve>(const QDateTime &)> agents;
        // The line of released news, for the toast and the history.
        std::function<void(const QString &)> afficher;
        // The released news, to be spoken.
        std::function<void(const QList<EvenementAnnonce> &)> surAnnonce;
        // The night call when the last agent has finished; nothing until it exists.
        std::function<void(const QString &)> appelerAuTelephone;
    };

    explicit ObservateurAnnonces(Branchements b);

    void passe(const QDateTime &maintenant);
    const SuiviAnnonces &suivi() const { return suivi_; }
    SuiviAnnonces &suivi() { return suivi_; }

    // The terminals and missions of the state, read afresh at each call.
    static QList<AgentObserve> agentsDe(AppState &app, const QDateTime &maintenant);

private:
    Branchements b_;
    SuiviAnnonces suivi_;
};
