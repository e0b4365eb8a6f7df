#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// The two rails that stop a mission: how long it may run, and how many goal passes in a row
// may bring nothing.
struct RailsMission {
    std::optional<double> dureeMax{}; // seconds from the mission's creation; none: no limit
    int seuilBlocage = 3;             // below 1 acts as 1

    bool operator==(const RailsMission &) const = default;

    QJsonObject versJson() const;
    // Strict on seuilBlocage (a required integer); dureeMax is an optional number.
    static std::optional<RailsMission> depuisJson(const QJsonValue &valeur);
};
