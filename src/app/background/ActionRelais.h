#pragma once

#include <QString>

#include <variant>

// What a relay does when it fires.
struct ActionRelais {
    // Deliver the text into the terminal of the named session.
    struct Envoyer {
        QString cible;
        QString texte;
        bool operator==(const Envoyer &) const = default;
    };
    // Start a one-task crew mission on the text.
    struct Consigne {
        QString texte;
        bool operator==(const Consigne &) const = default;
    };
    struct Prevenir {
        bool operator==(const Prevenir &) const = default;
    };
    struct Dormir {
        bool operator==(const Dormir &) const = default;
    };
    std::variant<Envoyer, Consigne, Prevenir, Dormir> cas;
    bool operator==(const ActionRelais &) const = default;
};
