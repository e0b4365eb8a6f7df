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
    // When all the connections still sending are younger than this, the door is in a burst:
    // newcomers wait in the kernel's queue rather than being turned away.
    std::chrono::milliseconds patience{1000};
    // Enough for every open connection to hold a full header: only a client past the token
    // can add a body to that.
    qint64 octetsMax = 512 * 65'536;

    bool operator==(const LimitesPorte &) const = default;
};
