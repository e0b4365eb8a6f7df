#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

// What Escape closes or cancels: exactly one thing per press, the most superficial one.
// Each subsystem fills its own step; a step nobody filled never applies.
class CascadeEchap {
public:
    // In the order they are tried.
    enum class Etape {
        guide,               // the in-app guide closes itself when open
        diplome,             // the tutorial's certificate is shown
        suggestionsPalette,  // the command palette shows suggestions
        galerieScenes,       // the scene gallery is shown
        selecteurPlan,       // the window-plan picker is shown
        stage,               // a window is on the stage
        rechercheVoliere,    // the sidebar search takes the key
        capacites,           // the card of what can be said answers a request
        conversation,        // a realtime conversation is open
        ecoute,              // the microphone records
        sessionRealtime,     // a realtime session is active
        outilEnAttente,      // an MCP tool call is held
        actionPageEnAttente, // a page action is held
        forgeEnAttente,      // a question is open and a forge mission waits for its green light
        question,            // a question is open
        parole,              // the cockpit is speaking
    };
    static constexpr int nombreEtapes = 16;

    // `condition` tells whether the step applies; a step that does its own closing and
    // answers whether it did (the guide, the sidebar search) puts it all in `condition`.
    void installer(Etape etape, std::function<bool()> condition, std::function<void()> action = {});

    // Tries the steps in order; the first that applies does `avant` (e.g. stop speech, when
    // the step asks for it), then its action, and is returned. Nothing: no step applied.
    std::optional<Etape> derouler(const std::function<void(Etape)> &avant = {}) const;
    // Whether the step applies now, without acting.
    bool applique(Etape etape) const;

    // Steps after which all speech stops too.
    static bool arreteLaParole(Etape etape);
    // The toast the step shows, as its catalogue key.
    static std::optional<QString> toast(Etape etape);

private:
    struct Pas {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::array<Pas, nombreEtapes> pas;
};
