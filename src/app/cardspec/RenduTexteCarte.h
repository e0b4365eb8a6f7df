#pragma once

#include "cardspec/CardSpec.h"

// A card as plain text (clipboard, Slack), the sort order of a table column, and the
// identities the card view tells blocks apart by.

namespace SpecTextRenderer {
QString render(const CardSpec &spec);
QString chartLine(const ChartSeries &serie);
} // namespace SpecTextRenderer

struct SortKey {
    std::variant<double, QString> cle; // every number before every text
    bool operator==(const SortKey &) const = default;
    bool operator<(const SortKey &autre) const;
};

namespace TableSort {
QList<int> order(const QList<TableRow> &rows, std::optional<int> column, bool ascending);
// "48 213,55 €" reads 48213.55: spaces, currency and percent signs dropped.
std::optional<double> numericValue(const QString &cellule);
} // namespace TableSort

namespace IdentiteBlocs {
QList<std::pair<QString, CardBlock>> identifiedBlocks(const CardSpec &spec);
}
