#pragma once

#include "cardspec/CardSpec.h"

#include <QJsonObject>
#include <QJsonValue>

// Reading and writing the bindings a composer puts into a card's JSON, and the texts a saved
// card keeps its thresholds and row maps in. A reader that meets an unusable object reads
// nothing and says nothing: the caller keeps its static value.

namespace BindingParser {
std::optional<ValueBinding> value(const QJsonValue &json, const SourceCatalogue &catalog);
std::optional<TableBinding> table(const QJsonValue &json, int columnCount, const SourceCatalogue &catalog);
std::optional<Threshold> threshold(const QJsonValue &json, const SourceCatalogue &catalog);
QList<Threshold> thresholds(const QJsonValue &json, const SourceCatalogue &catalog);
QList<MCPRowMap> rowMaps(const QJsonValue &json, const SourceCatalogue &catalog);
std::optional<SourceID> source(const QJsonValue &json, const SourceCatalogue &catalog);
// Nothing: the filter does not read; an empty list: no condition.
std::optional<QList<FilterClause>> clauses(const QJsonValue &json, const SourceID &source,
                                           const SourceCatalogue &catalog);
std::optional<BindingAgg> aggregate(const QJsonValue &json);
std::optional<SouteBinding> soute(const QJsonValue &json);
std::optional<MCPCallSpec> mcpCall(const QJsonValue &json);
} // namespace BindingParser

namespace BindingEncoder {
QJsonObject value(const ValueBinding &binding);
QJsonObject table(const TableBinding &binding);
QJsonObject threshold(const Threshold &threshold);
QJsonObject encodeFilter(const QList<FilterClause> &filter);
QString aggregate(const BindingAgg &agg);
QJsonObject mcpCall(const MCPCallSpec &call);
} // namespace BindingEncoder

namespace ThresholdCodec {
QString encode(const QList<Threshold> &thresholds);
QList<Threshold> decode(const std::optional<QString> &text, const SourceCatalogue &catalog);
} // namespace ThresholdCodec

namespace MCPRowMapCodec {
QString encode(const QList<MCPRowMap> &rowMaps);
QJsonObject encodeOne(const MCPRowMap &rowMap);
QList<MCPRowMap> decode(const std::optional<QString> &text);
} // namespace MCPRowMapCodec
