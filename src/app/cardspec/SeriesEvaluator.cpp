#include "cardspec/SeriesEvaluator.h"

namespace SeriesEvaluator {

CardSpec resolve(const CardSpec &spec, const SeriesSnapshot &snapshot, const QDateTime &now, const QTimeZone &zone)
{
    CardSpec copie = spec;
    for (auto &bloc : copie.blocks) {
        if (auto *c = std::get_if<ChartBlock>(&bloc)) {
            for (auto &s : c->series)
                s.resolved = SeriesResolver::resolve(s.binding, snapshot, now, zone);
        } else if (auto *k = std::get_if<KpisBlock>(&bloc)) {
            for (auto &item : k->items)
                if (item.spark)
                    item.sparkResolved = SeriesResolver::resolve(*item.spark, snapshot, now, zone);
        }
    }
    return copie;
}

} // namespace SeriesEvaluator
