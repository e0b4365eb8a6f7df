#pragma once

#include <QString>

#include <optional>
#include <variant>

// What an ambiance asks of the focus music.
struct OrdreMusiqueAmbiance {
    // Set the volume of whatever plays, in percent.
    struct Volume {
        int volume = 0;
        bool operator==(const Volume &) const = default;
    };
    // When nothing plays, start music found with `quete`; in any case set the volume.
    struct Lancer {
        QString quete;
        int volume = 0;
        bool operator==(const Lancer &) const = default;
    };
    struct Couper {
        bool operator==(const Couper &) const = default;
    };
    std::variant<Volume, Lancer, Couper> cas;
    bool operator==(const OrdreMusiqueAmbiance &) const = default;

    std::optional<int> volumeVoulu() const;
    std::optional<QString> queteSiRienNeJoue() const;
};
