#pragma once

#include "kit/voice/TourRealtime.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The usage of one response, read from the provider's "response.done" event.
namespace LectureUsageRealtime {

// Nothing unless the event's "response" and its "usage" are objects; missing counts are 0.
std::optional<TourRealtime> lire(const QJsonObject &objet);
// The same from the raw text; nothing when it is not a JSON object.
std::optional<TourRealtime> lire(const QString &texte);

} // namespace LectureUsageRealtime
