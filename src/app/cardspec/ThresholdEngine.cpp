#include "cardspec/ThresholdEngine.h"

namespace ThresholdEngine {

Pass evaluate(const QList<Threshold> &thresholds, const InstrumentSnapshot &snapshot, const ExtractContext &context,
              const QList<bool> &armed, const SourceCatalogue &catalog)
{
    Pass p{{}, armed.mid(0, thresholds.size())};
    while (p.armed.size() < thresholds.size())
        p.armed << true;
    for (qsizetype i = 0; i < thresholds.size(); ++i) {
        const Threshold &t = thresholds[i];
        // A value that cannot be computed leaves the flag as it was: a fired alert does not
        // re-arm on a missing value.
        const auto texte = BindingEvaluator::resolveValue(t.binding, snapshot, context, catalog);
        const auto v = texte ? BindingEvaluator::decimal(*texte) : std::nullopt;
        if (!v)
            continue;
        const bool tient = t.op == FilterOp::eq    ? *v == t.value
                           : t.op == FilterOp::lte ? *v <= t.value
                           : t.op == FilterOp::gte ? *v >= t.value
                           : t.op == FilterOp::lt  ? *v < t.value
                                                   : *v > t.value;
        if (!tient) {
            p.armed[i] = true;
        } else if (p.armed[i]) {
            p.fired << t;
            if (t.once)
                p.armed[i] = false;
        }
    }
    return p;
}

} // namespace ThresholdEngine
