#pragma once

#include <QStringList>

#include <variant>

// One sentence that settles every waiting action at once: what it approves, and the words
// that refuse an action whatever else the rule says.
struct RegleApprobation {
    struct Portee {
        // Only the actions that match one of these words.
        struct Seulement {
            QStringList motifs;
            bool operator==(const Seulement &) const = default;
        };
        struct Tout {
            bool operator==(const Tout &) const = default;
        };
        struct Aucun {
            bool operator==(const Aucun &) const = default;
        };
        std::variant<Seulement, Tout, Aucun> cas;
        bool operator==(const Portee &) const = default;
    };

    Portee portee;
    QStringList sauf;

    bool operator==(const RegleApprobation &) const = default;
};
