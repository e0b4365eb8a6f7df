#pragma once

#include "kit/door/EndpointPorte.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

// One POST to the control door, as the two companions make it: a blocking exchange on a
// plain socket, bounded by one deadline. These programs run one request and exit, so
// nothing here needs an event loop, and an answer arriving after the deadline simply
// lands on a closed socket.
namespace EchangePorte {

// What came back: the body when an HTTP answer arrived in time (present, possibly empty,
// whatever the status), and the status, -1 when there was no HTTP answer.
struct Coffre {
    std::optional<QByteArray> reponse;
    int statut = -1;
    bool operator==(const Coffre &) const = default;
};

// Ordinary verbs answer at once; `attendre` may hold its answer for up to 300 s.
inline constexpr std::chrono::seconds delaiOrdinaire{10};
inline constexpr std::chrono::seconds delaiAttendre{330};

// "http://host:port" of the door an endpoint file names, without the "/action" route.
QString adresse(const EndpointPorte &endpoint);

// The door's body as text, or nothing when it is not valid UTF-8.
std::optional<QString> texte(const QByteArray &corps);

// POST `corps` as JSON to `url` with the bearer `jeton`. Only plain http is spoken (the
// door listens on loopback); any other address gives an empty box.
Coffre poster(const QUrl &url, const QString &jeton, const QByteArray &corps,
              std::chrono::milliseconds delai);

} // namespace EchangePorte
