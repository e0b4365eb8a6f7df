#pragma once

#include "cardspec/BindingEvaluator.h"

// Which alerts fire now, given the card's armed flags (one per threshold, true: fires the
// next time its condition holds).
namespace ThresholdEngine {
struct Pass {
    QList<Threshold> fired;
    QList<bool> armed;
    bool operator==(const Pass &) const = default;
};
Pass evaluate(const QList<Threshold> &thresholds, const InstrumentSnapshot &snapshot, const ExtractContext &context,
              const QList<bool> &armed, const SourceCatalogue &catalog);
} // namespace ThresholdEngine
