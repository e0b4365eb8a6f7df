#pragma once

#include <QtGlobal>

// A day's language-model totals, overall or for one task.
struct BrainTotals {
    qint64 calls = 0;
    qint64 tokensIn = 0;
    qint64 tokensOut = 0;
    double costUSD = 0;
    qint64 estimatedCalls = 0;
    bool operator==(const BrainTotals &) const = default;
};
