#pragma once

#include <QtGlobal>

// The token usage of one realtime response, in the five kinds that are priced apart.
struct TourRealtime {
    qint64 texteEntreeNonCache = 0;
    qint64 audioEntreeNonCache = 0;
    qint64 entreeCachee = 0; // text and audio served from the cache together
    qint64 texteSortie = 0;
    qint64 audioSortie = 0;

    bool operator==(const TourRealtime &) const = default;
};
