#pragma once

#include "shell/Crochet.h"
#include "voice/AnnoncesTaches.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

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
        Crochet<bool()> actif{"ObservateurAnnonces::Branchements::actif"};
        Crochet<bool()> veilleuse{"ObservateurAnnonces::Branchements::veilleuse"};
        // The voice edge listens or speaks: news waits.
        Crochet<bool()> occupe{"ObservateurAnnonces::Branchements::occupe"};
        Crochet<QList<AgentObserve>(const QDateTime &)> agents{"ObservateurAnnonces::Branchements::agents"};
        // The line of released news, for the toast and the history.
        Crochet<void(const QString &)> afficher{"ObservateurAnnonces::Branchements::afficher"};
        // That line taken off the screen, when it still shows there: an agent it said needed the
        // user no longer does.
        Crochet<void(const QString &)> effacer{"ObservateurAnnonces::Branchements::effacer"};
        // The released news, to be spoken.
        Crochet<void(const QList<EvenementAnnonce> &)> surAnnonce{
            "ObservateurAnnonces::Branchements::surAnnonce"};
        // The night call to the companion phone when the last agent has finished.
        Crochet<void(const QString &)> appelerAuTelephone{
            "ObservateurAnnonces::Branchements::appelerAuTelephone"};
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
    // The line last shown, and the agents it said needed the user.
    struct LigneMontree {
        QString texte;
        QStringList besoins;
    };
    std::optional<LigneMontree> montree_;
};
