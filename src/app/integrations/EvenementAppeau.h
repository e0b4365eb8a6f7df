#pragma once

#include <QString>

#include <optional>

// An event for the companion phone: what happened, on which tmux session and host, whether
// it is worth saying aloud and whether it is urgent.
struct EvenementAppeau {
    enum class Etat { besoin, fini };

    QString titre{};
    QString corps{};
    std::optional<QString> session{}; // tmux session name
    std::optional<QString> hote{};    // SSH host name
    std::optional<Etat> etat{};
    bool merite = false;
    bool urgence = false;
    bool operator==(const EvenementAppeau &) const = default;
};
