#pragma once

#include <variant>

// When a recurring job fires: every so many seconds, or every day at a local wall-clock time.
struct JobPlanning {
    struct Intervalle {
        double secondes = 3600;
        bool operator==(const Intervalle &) const = default;
    };
    struct Quotidien {
        int heure = 8;
        int minute = 0;
        bool operator==(const Quotidien &) const = default;
    };
    std::variant<Intervalle, Quotidien> cas;
    bool operator==(const JobPlanning &) const = default;
};
