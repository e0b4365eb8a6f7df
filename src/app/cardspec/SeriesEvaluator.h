#pragma once

#include "cardspec/CardSpec.h"

// Resolves every series binding of a card against one snapshot, now and calendar.
namespace SeriesEvaluator {
CardSpec resolve(const CardSpec &spec, const SeriesSnapshot &snapshot, const QDateTime &now, const QTimeZone &zone);
}
