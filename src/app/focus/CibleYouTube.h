#pragma once

#include <QString>

#include <optional>
#include <variant>

// What the focus tile's video player is asked to play: one video, or a playlist started on
// an optional video.
struct CibleYouTube {
    struct Video {
        QString id;
        bool operator==(const Video &) const = default;
    };
    struct Playlist {
        QString id;
        std::optional<QString> depart;
        bool operator==(const Playlist &) const = default;
    };
    std::variant<Video, Playlist> cas;
    bool operator==(const CibleYouTube &) const = default;

    static CibleYouTube video(const QString &id) { return {Video{id}}; }
    static CibleYouTube playlist(const QString &id, std::optional<QString> depart = std::nullopt)
    {
        return {Playlist{id, std::move(depart)}};
    }
    bool estPlaylist() const { return std::holds_alternative<Playlist>(cas); }

    // The target's identity: the player's page reloads only when it changes.
    QString cle() const;
    // What follows "/embed/" in the player's address, up to the separator of the next parameter.
    QString cheminEmbed() const;

    // The ids end up in the player's embed address: only the site's own id alphabet passes
    // (a video id is 11 of those characters, a list id any number, a start video again 11).
    bool valide() const;
};
