#include "cardspec/CardRecipeBuilder.h"

#include "brains/JSONExtract.h"
#include "cardspec/CardSpecJSON.h"
#include "cardspec/LiaisonsJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace {

std::optional<FieldValue> cellule(const QJsonValue &v, const MCPRowMap::Field &champ)
{
    switch (champ.type) {
    case FieldType::string: return FieldValue{EtalMaterializer::stringOf(v)};
    case FieldType::number: {
        std::optional<double> n;
        if (v.isDouble())
            n = v.toDouble();
        else if (v.isBool())
            n = v.toBool() ? 1.0 : 0.0;
        else if (v.isString())
            n = BindingEvaluator::decimal(v.toString());
        if (!n)
            return std::nullopt;
        return FieldValue{champ.format == RowFormat::centimes ? *n / 100 : *n};
    }
    case FieldType::boolean: {
        if (v.isBool())
            return FieldValue{v.toBool()};
        if (v.isDouble())
            return FieldValue{v.toDouble() != 0};
        if (v.isString())
            if (const auto n = BindingEvaluator::decimal(v.toString()))
                return FieldValue{*n != 0};
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<int> periode(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (!v.isDouble())
        return std::nullopt;
    const double d = std::trunc(v.toDouble());
    return int(std::clamp(d, -double(CardRecipeBuilder::intervalleMax), double(CardRecipeBuilder::intervalleMax)));
}

template<typename T>
QList<T> sansDoublons(QList<T> liste, const QList<T> &ajouts)
{
    for (const auto &a : ajouts)
        if (!liste.contains(a))
            liste << a;
    return liste;
}

} // namespace

namespace EtalMaterializer {

SourceDecl decl(const MCPRowMap &m)
{
    SourceDecl d{SourceID{m.source}, {}, m.source + QStringLiteral(" (étal MCP) :"), QStringLiteral("(aucun)"), {}};
    for (const auto &f : m.fields) {
        d.fields << SourceField{f.name, f.type};
        if (f.format != RowFormat::none)
            d.moneyFields.insert(f.name);
    }
    return d;
}

SourceCatalogue declaredCatalog(const QList<MCPRowMap> &rowMaps)
{
    SourceCatalogue c;
    for (const auto &m : rowMaps)
        c << decl(m);
    return c;
}

QStringList segments(const QString &path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

QString stringOf(const QJsonValue &value)
{
    if (const auto t = JSONPathBounded::stringify(value))
        return *t;
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QStringLiteral("null");
}

Materialise materialize(const QList<MCPRowMap> &rowMaps, const ExtractContext &ctx)
{
    Materialise m;
    for (const auto &carte : rowMaps) {
        if (!ctx.contains(carte.call))
            continue;
        const auto liste = JSONPathBounded::descend(ctx.value(carte.call), segments(carte.rows));
        if (!liste || !liste->isArray())
            continue;
        const QJsonArray elements = liste->toArray();
        QList<SourceRow> lignes;
        for (qsizetype i = 0; i < std::min(elements.size(), lignesMax); ++i) {
            if (!elements[i].isObject())
                continue;
            SourceRow row;
            for (const auto &champ : carte.fields)
                if (const auto v = JSONPathBounded::descend(elements[i], segments(champ.path)))
                    if (const auto c = cellule(*v, champ))
                        row.insert(champ.name, *c);
            lignes << row;
        }
        if (lignes.isEmpty())
            continue;
        m.rows.insert(carte.source, lignes);
        m.decls << decl(carte);
    }
    return m;
}

} // namespace EtalMaterializer

namespace CardRecipeBuilder {

CardRecipe make(const QString &raw, const CardSpec &spec, const QList<MCPCallSpec> &mcpCalls)
{
    const QJsonObject o = JSONExtract::firstObject(raw).value_or(QJsonObject{});
    CardRecipe r;
    r.rowMaps = BindingParser::rowMaps(o.value(QStringLiteral("rowMaps")), SourceCatalog::builtin());
    r.thresholds = BindingParser::thresholds(o.value(QStringLiteral("thresholds")),
                                             SourceCatalog::builtin() + EtalMaterializer::declaredCatalog(r.rowMaps));
    r.intervalSeconds = periode(o.value(QStringLiteral("refreshSeconds"))).value_or(300);
    r.mcpCalls = mcpCalls;
    r.hasLocalBindings = spec.hasLocalBindings();
    r.hasSouteBindings = spec.hasSouteBindings();
    return r;
}

bool rawHasInterval(const QString &raw)
{
    const auto o = JSONExtract::firstObject(raw);
    return o && periode(o->value(QStringLiteral("refreshSeconds"))).has_value();
}

CardRecipe carryOver(const std::optional<CardRecipe> &existing, const CardRecipe &into, bool rawHadInterval)
{
    if (!existing)
        return into;
    CardRecipe r = into;
    r.thresholds = sansDoublons(existing->thresholds, into.thresholds);
    r.rowMaps = sansDoublons(existing->rowMaps, into.rowMaps);
    r.intervalSeconds = rawHadInterval ? into.intervalSeconds : existing->intervalSeconds;
    return r;
}

} // namespace CardRecipeBuilder
