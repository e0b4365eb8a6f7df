#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One POST to the control door on a plain socket, without Qt: bounded by one deadline, by a
// size for the answer, and by an optional cancellation descriptor (readable once
// cancelled). The answer may come with a Content-Length, in chunks, or up to the close.
namespace SocleEchange {

using Horloge = std::chrono::steady_clock;

// What came back: the body when an HTTP answer arrived in time (present, possibly empty,
// whatever the status), and the status, -1 when there was no HTTP answer. An answer past
// the size bound is not kept: no body, and `tropGrande`.
struct Coffre {
    std::optional<std::string> reponse;
    int statut = -1;
    bool tropGrande = false;
    bool operator==(const Coffre &) const = default;
};

// A connected socket to host:port, or -1 (no address, refused, time-out, cancelled).
int connecter(const std::string &hote, int port, Horloge::time_point echeance, int annulation = -1);

// The request on a connected socket, which it closes. `hoteEntete` is the Host header's
// value, `chemin` the request target.
Coffre posterSur(int fd, std::string_view chemin, std::string_view hoteEntete, std::string_view jeton,
                 std::string_view corps, Horloge::time_point echeance, int annulation, size_t maximum);

} // namespace SocleEchange
