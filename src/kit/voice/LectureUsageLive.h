#pragma once

#include "kit/voice/TourRealtime.h"

#include <QJsonObject>
#include <QString>

// Usage in the live dialect: the back model counts tokens, the voice model seconds.
namespace LectureUsageLive {

// From the usage object of a completed back-model response; missing counts are 0.
TourRealtime dorsal(const QJsonObject &usage);
double usdVoix(qint64 secondes);
// "GPT-Live — 90 s · ~0.0750 $ (voix)"
QString ligne(qint64 secondes);

} // namespace LectureUsageLive
