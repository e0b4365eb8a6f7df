#pragma once

#include "shell/Crochet.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class AppState;

// Where every request enters, typed or spoken, and the realtime conversation's verdicts and
// errors with it. The guide, the held green lights and the orchestrator plug in here.
class EntreeDemandes {
public:
    explicit EntreeDemandes(AppState &app);

    // A typed guide command or capability question opens the guide and goes no further.
    Crochet<bool(const QString &texte, bool depuisLaVoix)> aiguillerVersLeGuide{
        "EntreeDemandes::aiguillerVersLeGuide"};
    // The tutorial in flight takes its own word (« passer »); true when it did.
    Crochet<bool(const QString &texte)> commandeTutoriel{"EntreeDemandes::commandeTutoriel"};
    // Runs one request turn and calls `fin` when it is over.
    Crochet<void(const QString &texte, std::function<void()> fin)> traiterDemande{
        "EntreeDemandes::traiterDemande"};
    // A spoken request first tells whether it disavows the last voice action.
    Crochet<void(const QString &texte)> marquerCorrectionVecue{"EntreeDemandes::marquerCorrectionVecue"};
    // A held tool call or page action takes a realtime yes or no; false when none is held.
    Crochet<bool(bool oui)> verdictTenu{"EntreeDemandes::verdictTenu"};

    void submit(const QString &texte, bool fromVoice, bool depuisLaPorte = false);
    // Whether the turn under way came through the control door (an agent, not the user).
    bool tourDeLaPorte() const { return m_tourDeLaPorte; }

    // Closing the welcome is when the cockpit resumes what the last session left open, in
    // this order; each subsystem fills its own step, and a step nobody filled is skipped.
    enum class EtapeAccueil {
        masquer,           // the overlay hides (always)
        reprendreSession,  // the folder's latest outside agent conversation resumes
        reindexerFiches,   // the folder's memo notes are re-indexed into memory
        rebrancherScene,   // the active scene's live local terminals re-attach
        ressusciterChats,  // the saved remote-agent chats reopen
    };
    static constexpr int nombreEtapesAccueil = 5;
    void installerEtapeAccueil(EtapeAccueil etape, std::function<void()> action);
    // Nothing when the overlay is not shown.
    void fermerAccueil();
    void routeRealtimeVerdict(bool oui);
    void noteRealtimeError(const QString &message);

    // The token of the turn under way; a finished turn clears it only if no newer one began.
    std::optional<qint64> tourConversation() const { return tour; }
    // Cancels the turn under way: its work is told through `annulation`, then forgotten.
    void annulerTour();
    // Set by the turn's work while it waits on something it can abandon (a model's answer).
    Crochet<void()> annulation{"EntreeDemandes::annulation"};

private:
    AppState &app;
    std::optional<qint64> tour;
    bool m_tourDeLaPorte = false;
    std::array<std::function<void()>, nombreEtapesAccueil> etapesAccueil;
};
