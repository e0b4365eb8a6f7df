#pragma once

#include <QString>

#include <variant>

// An order for the focus music.
struct CommandeMusique {
    struct Volume {
        int niveau = 0; // percent, 0 to 100
        bool operator==(const Volume &) const = default;
    };
    struct Pause {
        bool operator==(const Pause &) const = default;
    };
    struct Reprise {
        bool operator==(const Reprise &) const = default;
    };
    std::variant<Volume, Pause, Reprise> cas;
    bool operator==(const CommandeMusique &) const = default;

    QString tag() const;
};
