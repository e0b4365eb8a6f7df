#pragma once

#include "cardspec/BindingEvaluator.h"

// Sources a card declares from lists in its tool results, and the recipe a live card keeps.
namespace EtalMaterializer {
// Beyond this a list would swell every refresh and every prompt.
inline constexpr qsizetype lignesMax = 50;
SourceDecl decl(const MCPRowMap &rowMap);
SourceCatalogue declaredCatalog(const QList<MCPRowMap> &rowMaps);
QStringList segments(const QString &path);
QString stringOf(const QJsonValue &value);
struct Materialise {
    QHash<QString, QList<SourceRow>> rows;
    SourceCatalogue decls;
};
Materialise materialize(const QList<MCPRowMap> &rowMaps, const ExtractContext &ctx);
} // namespace EtalMaterializer

namespace CardRecipeBuilder {
// A refresh period longer than a day is read as a day: a timer cannot hold much more.
inline constexpr int intervalleMax = 24 * 3600;
CardRecipe make(const QString &raw, const CardSpec &spec, const QList<MCPCallSpec> &mcpCalls);
bool rawHasInterval(const QString &raw);
CardRecipe carryOver(const std::optional<CardRecipe> &existing, const CardRecipe &into, bool rawHadInterval);
} // namespace CardRecipeBuilder
