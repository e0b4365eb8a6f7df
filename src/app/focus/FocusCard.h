#pragma once

#include "focus/CibleYouTube.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

class QProcessEnvironment;

// The focus tile's link readers, the hosts of the video site it talks to and the local page
// that holds the site's embedded player.
namespace FocusCard {

inline constexpr QLatin1StringView id("card.focus");
QColor accent();

// Where the focus tile goes for its music. WX_FOCUS_URL points the stations, the embed host
// and (unless WX_YOUTUBE_URL says otherwise) the search at one server: https, or plain http to
// this machine only; anything else keeps the real addresses.
struct Hotes {
    QUrl embed{QStringLiteral("https://www.youtube-nocookie.com")};
    QUrl web{QStringLiteral("https://www.youtube.com")};
    QString lienCourt = QStringLiteral("youtu.be");
    // Empty: the stations' own addresses.
    QUrl stations;
    bool operator==(const Hotes &) const = default;

    static Hotes depuis(const QProcessEnvironment &env);
    // The origin the page's messages are addressed to ("https://host[:port]").
    QString origineEmbed() const;
};

// The 11-character video id a link, a bare id or a request names; none when it names none.
// A bare word of lower-case letters and hyphens ("lofi-hiphop") is a search, never an id.
std::optional<QString> youtubeID(const QString &texte, const QString &lienCourt = QStringLiteral("youtu.be"));
// The playlist or video the text names; none for the user's own lists (WL, LL) or no link.
std::optional<CibleYouTube> cible(const QString &texte, const QString &lienCourt = QStringLiteral("youtu.be"));

// The link text of a target as the tile's field shows it: the playlist page, or the short link.
QString texteLien(const CibleYouTube &cible, const Hotes &hotes);

// The local page: one full-size frame on the embed host with the command interface on. It
// loads nothing but that frame and talks to no other origin; none for an unchecked target.
std::optional<QString> pageLecteur(const CibleYouTube &cible, const Hotes &hotes);
// The script that posts one command to the frame, addressed to the embed host only.
QString scriptCommande(const QString &fonction, const QString &arguments, const Hotes &hotes);

} // namespace FocusCard
