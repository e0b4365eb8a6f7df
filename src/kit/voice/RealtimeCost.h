#pragma once

#include <QString>

// A rough cost of a push-to-talk session from its seconds of audio.
namespace RealtimeCost {

struct Estimation {
    qint64 tokens = 0;
    double usd = 0;
    bool operator==(const Estimation &) const = default;
};

// 10 tokens a second in at 10 $ per million, 20 a second out at 20 $ per million.
Estimation estimate(double inSeconds, double outSeconds);
// "Realtime — 12.3 s · ~0.0030 $"
QString line(double durationSeconds, double inSeconds, double outSeconds);

} // namespace RealtimeCost
