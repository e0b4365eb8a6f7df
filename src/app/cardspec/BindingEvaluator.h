#pragma once

#include "cardspec/CardSpec.h"

#include <QJsonValue>
#include <QMap>

#include <functional>

// The local live data at one instant: rows per source and the cargo tables.
struct InstrumentSnapshot {
    QHash<QString, QList<SourceRow>> rows; // by source name
    QList<CargoTable> souteTables;
};

// Extract context: a call's position in the recipe → its decoded result.
using ExtractContext = QMap<int, QJsonValue>;

// Cargo aggregation belongs to the hold; until it plugs its function in, a cargo binding has
// no value (its item keeps its static value, its threshold is skipped).
namespace CrochetSoute {
using Agregat = std::function<std::optional<QString>(const SouteBinding &, const QList<CargoTable> &)>;
void brancher(Agregat agregat);
std::optional<QString> aggregate(const SouteBinding &binding, const QList<CargoTable> &tables);
} // namespace CrochetSoute

namespace JSONPathBounded {
struct Chemin {
    int callIndex = 0;
    QStringList segments;
    bool operator==(const Chemin &) const = default;
};
std::optional<Chemin> parse(const QString &path);
std::optional<QJsonValue> descend(const QJsonValue &value, const QStringList &segments);
std::optional<QString> stringify(const QJsonValue &value);
} // namespace JSONPathBounded

namespace BindingEvaluator {
struct Result {
    CardSpec spec;
    bool extractMissing = false;
    bool operator==(const Result &) const = default;
};

// Integers without a point ("0" for minus zero), other values "%.2f".
QString format(double x);
// A text as a number: decimal comma or point, nothing around it; only finite values.
std::optional<double> decimal(const QString &texte);
std::optional<double> numericValue(const FieldValue &cell);
bool passes(const SourceRow &row, const QList<FilterClause> &filter, const SourceID &source,
            const SourceCatalogue &catalog);
std::optional<QString> aggregate(const SourceID &source, const QList<FilterClause> &filter, const BindingAgg &agg,
                                 const InstrumentSnapshot &snapshot, const SourceCatalogue &catalog);
// The binding's value as text; `miss` is set when an extract found nothing.
std::optional<QString> resolveValue(const ValueBinding &binding, const InstrumentSnapshot &snapshot,
                                    const ExtractContext &context, const SourceCatalogue &catalog, bool *miss = nullptr);
Result evaluate(const CardSpec &spec, const InstrumentSnapshot &snapshot, const ExtractContext &context,
                const SourceCatalogue &catalog);

TableBlock resolveTable(const TableBlock &table, const TableBinding &binding, const InstrumentSnapshot &snapshot,
                        const SourceCatalogue &catalog);
// Each {field} replaced by the row's cell, put on one line: the phrase is submitted as a request.
QString fillPlaceholders(const QString &modele, const SourceRow &row);
// Never an MCP call; nothing when a placeholder stays unresolved.
std::optional<GenAction> resolveRowAction(const std::optional<GenAction> &action, const SourceRow &row);
} // namespace BindingEvaluator

namespace CardQuestions {
bool hasExtractBindings(const CardSpec &spec);
QSet<QString> boundSourceIDs(const CardSpec &spec);
bool hasEtalBindings(const CardSpec &spec, const QList<MCPRowMap> &rowMaps);
} // namespace CardQuestions
