#pragma once

#include "kit/door/EndpointPorte.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

// One POST to the control door, as the two companions make it: a blocking exchange on a
// plain socket, bounded by one deadline, by a size for the answer, and by an optional
// cancellation from another thread. An answer arriving after the deadline simply lands on
// a closed socket.
namespace EchangePorte {

// What came back: the body when an HTTP answer arrived in time (present, possibly empty,
// whatever the status), and the status, -1 when there was no HTTP answer. An answer past
// the size bound is not kept: no body, and `tropGrande`.
struct Coffre {
    std::optional<QByteArray> reponse;
    int statut = -1;
    bool tropGrande = false;
    bool operator==(const Coffre &) const = default;
};

// Ordinary verbs answer at once; `attendre` may hold its answer for up to 300 s.
inline constexpr std::chrono::seconds delaiOrdinaire{10};
inline constexpr std::chrono::seconds delaiAttendre{330};
// The door's replies are small; a peer that sends more is not the door.
inline constexpr qsizetype reponseMax = 16 * 1024 * 1024;

// What both companions say of an answer past the bound.
QString messageTropGrande();

// Lets another thread end an exchange under way: `poster` then returns at once, with an
// empty box.
class Annulation {
public:
    Annulation();
    ~Annulation();
    Annulation(const Annulation &) = delete;
    Annulation &operator=(const Annulation &) = delete;

    void annuler() const;
    bool annulee() const;
    int descripteur() const { return m_fd; } // readable once cancelled

private:
    int m_fd = -1;
};

// "http://host:port" of the door an endpoint file names, without the "/action" route.
QString adresse(const EndpointPorte &endpoint);

// The door's "/action" address; invalid when the endpoint's host makes no address.
QUrl urlAction(const EndpointPorte &endpoint);

// The door's body as text, or nothing when it is not valid UTF-8.
std::optional<QString> texte(const QByteArray &corps);

// POST `corps` as JSON to `url` with the bearer `jeton`. Only plain http is spoken (the
// door listens on loopback); any other address gives an empty box. The answer may come
// with a Content-Length, in chunks, or up to the close.
Coffre poster(const QUrl &url, const QString &jeton, const QByteArray &corps, std::chrono::milliseconds delai,
              const Annulation *annulation = nullptr, qsizetype maximum = reponseMax);
// POSTs to each door in turn until one takes the connection: a door that takes none was
// sent nothing, so the next one may be tried. The box of the last one tried.
Coffre posterAuxPortes(const QList<EndpointPorte> &portes, const QByteArray &corps, std::chrono::milliseconds delai,
                       const Annulation *annulation = nullptr);

} // namespace EchangePorte
