#pragma once

#include <QString>

#include <variant>

// One thing the cockpit is asked to do by voice, by the intent engine or by the door.
struct IntentionHarlune {
    struct Dicter {
        QString agent; // empty: the agent looked at
        QString texte;
        bool valider = true;
        bool operator==(const Dicter &) const = default;
    };
    struct Focus {
        QString cible;
        bool operator==(const Focus &) const = default;
    };
    struct AllerScene {
        QString nom;
        bool operator==(const AllerScene &) const = default;
    };
    struct OuvrirAgent {
        QString cli;
        QString dossier;
        QString hote;
        bool operator==(const OuvrirAgent &) const = default;
    };
    struct OuvrirWeb {
        QString cible;
        bool externe = false;
        bool operator==(const OuvrirWeb &) const = default;
    };
    struct Lire {
        QString agent;
        bool depuisPrompt = false;
        bool operator==(const Lire &) const = default;
    };
    struct Resumer {
        QString agent;
        bool operator==(const Resumer &) const = default;
    };
    // The request as said, for the orchestrator.
    struct Repli {
        QString texte;
        bool operator==(const Repli &) const = default;
    };
    // The operator's answer to an action awaiting approval.
    struct Verdict {
        bool accepte = false;
        bool operator==(const Verdict &) const = default;
    };
    // A tool the cockpit does not know, by its name.
    struct Inconnue {
        QString nom;
        bool operator==(const Inconnue &) const = default;
    };
    struct Etat {
        bool operator==(const Etat &) const = default;
    };

    std::variant<Dicter, Focus, AllerScene, OuvrirAgent, OuvrirWeb, Lire, Resumer, Repli, Verdict, Inconnue,
                 Etat>
        cas;

    bool operator==(const IntentionHarlune &) const = default;

    // Repli and Verdict are not carried out by the pilot.
    bool passeParLOrchestrateur() const;

    // A tool call: the name compared exactly, the arguments read leniently. Never fails.
    static IntentionHarlune decoder(const QString &nom, const QString &argsJSON);
};
