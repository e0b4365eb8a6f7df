#pragma once

#include <QtGlobal>

#include <chrono>

// What one client may take: time to send its whole request (from accept, however slowly
// it trickles) and to take the reply, bytes per request and per header. And what all
// clients together may hold: connections still sending their request, the ones a client
// without the token can keep open (past it, 503 at once), and buffered bytes.
struct LimitesPorte {
    std::chrono::milliseconds lecture{10'000};
    std::chrono::milliseconds envoi{5'000};
    qsizetype tailleMax = 1'048'576;
    qsizetype enteteMax = 65'536;
    int lignesMax = 200;
    int connexionsMax = 512;
    // A client still without its token that has held its place this long may be sent away
    // to make room for a newcomer; younger ones may be a burst of companions.
    std::chrono::milliseconds patience{1000};
    // When nobody may be sent away, a newcomer is let in past the bound for this long: time
    // enough for a companion's request, which is then served; as many again may be let in so.
    std::chrono::milliseconds sursis{250};
    // Enough for every open connection to hold a full header: only a client past the token
    // can add a body to that.
    qint64 octetsMax = 512 * 65'536;

    bool operator==(const LimitesPorte &) const = default;
};
