#include "cardspec/Liaisons.h"

#include <cmath>
#include <cstdio>

QString toRaw(FieldType t)
{
    switch (t) {
    case FieldType::string: return QStringLiteral("string");
    case FieldType::number: return QStringLiteral("number");
    case FieldType::boolean: return QStringLiteral("bool");
    }
    return {};
}

std::optional<FieldType> fieldTypeFromRaw(const QString &raw)
{
    for (auto t : {FieldType::string, FieldType::number, FieldType::boolean})
        if (toRaw(t) == raw)
            return t;
    return std::nullopt;
}

QString toRaw(FilterOp op)
{
    switch (op) {
    case FilterOp::eq: return QStringLiteral("eq");
    case FilterOp::lte: return QStringLiteral("lte");
    case FilterOp::gte: return QStringLiteral("gte");
    case FilterOp::lt: return QStringLiteral("lt");
    case FilterOp::gt: return QStringLiteral("gt");
    }
    return {};
}

std::optional<FilterOp> filterOpFromRaw(const QString &raw)
{
    for (auto op : {FilterOp::eq, FilterOp::lte, FilterOp::gte, FilterOp::lt, FilterOp::gt})
        if (toRaw(op) == raw)
            return op;
    return std::nullopt;
}

QList<SouteAgg> allSouteAggs() { return {SouteAgg::count, SouteAgg::sum, SouteAgg::min, SouteAgg::max}; }

QString toRaw(SouteAgg a)
{
    switch (a) {
    case SouteAgg::count: return QStringLiteral("count");
    case SouteAgg::sum: return QStringLiteral("sum");
    case SouteAgg::min: return QStringLiteral("min");
    case SouteAgg::max: return QStringLiteral("max");
    }
    return {};
}

std::optional<SouteAgg> souteAggFromRaw(const QString &raw)
{
    for (auto a : allSouteAggs())
        if (toRaw(a) == raw)
            return a;
    return std::nullopt;
}

QString toRaw(RowFormat f)
{
    switch (f) {
    case RowFormat::none: return QStringLiteral("none");
    case RowFormat::centimes: return QStringLiteral("centimes");
    case RowFormat::euros: return QStringLiteral("euros");
    }
    return {};
}

std::optional<RowFormat> rowFormatFromRaw(const QString &raw)
{
    for (auto f : {RowFormat::none, RowFormat::centimes, RowFormat::euros})
        if (toRaw(f) == raw)
            return f;
    return std::nullopt;
}

QString formatC(const char *format, double x)
{
    char tampon[400];
    std::snprintf(tampon, sizeof tampon, format, x);
    return QString::fromLatin1(tampon);
}

QString FieldValue::asString() const
{
    if (const auto *t = std::get_if<QString>(&valeur))
        return *t;
    if (const auto *b = std::get_if<bool>(&valeur))
        return *b ? QStringLiteral("oui") : QStringLiteral("non");
    const double n = std::get<double>(valeur);
    // Outside the 64-bit range (or infinite) the integer form is not defined: two decimals.
    constexpr double borne = 9223372036854775808.0;
    if (std::isfinite(n) && n == std::round(n) && n > -borne && n < borne)
        return QString::number(static_cast<qint64>(std::round(n)));
    return formatC("%.2f", n);
}

QHash<QString, FieldType> SourceDecl::fieldTypes() const
{
    QHash<QString, FieldType> types;
    for (const auto &f : fields)
        types.insert(f.name, f.type);
    return types;
}

namespace SourceCatalog {

const SourceDecl &crew()
{
    static const SourceDecl decl{SourceID{QStringLiteral("crew")},
                                 {{QStringLiteral("agent"), FieldType::string},
                                  {QStringLiteral("role"), FieldType::string},
                                  {QStringLiteral("statut"), FieldType::string},
                                  {QStringLiteral("lignes"), FieldType::number},
                                  {QStringLiteral("attend"), FieldType::boolean}},
                                 QStringLiteral("Crew :"), QStringLiteral("(aucun)"), {}};
    return decl;
}

const SourceDecl &linear()
{
    static const SourceDecl decl{
        SourceID{QStringLiteral("linear")},
        {{QStringLiteral("identifier"), FieldType::string},
         {QStringLiteral("title"), FieldType::string},
         {QStringLiteral("state"), FieldType::string},
         {QStringLiteral("assignee"), FieldType::string},
         {QStringLiteral("priority"), FieldType::number}},
        QStringLiteral("Issues Linear (référence à utiliser telle quelle, ex. KTR-56) :"),
        QStringLiteral("(aucune)"),
        {}};
    return decl;
}

const SourceDecl &memoire()
{
    static const SourceDecl decl{SourceID{QStringLiteral("memoire")},
                                 {{QStringLiteral("customer"), FieldType::string},
                                  {QStringLiteral("canal"), FieldType::string},
                                  {QStringLiteral("resolution"), FieldType::string},
                                  {QStringLiteral("days"), FieldType::number}},
                                 QStringLiteral("Cas résolus (mémoire) :"), QStringLiteral("(aucun)"), {}};
    return decl;
}

const SourceCatalogue &builtin()
{
    static const SourceCatalogue liste{crew(), linear(), memoire()};
    return liste;
}

} // namespace SourceCatalog

namespace BindingWhitelist {

bool isDeclared(const SourceID &id, const SourceCatalogue &catalog)
{
    for (const auto &d : catalog)
        if (d.id == id)
            return true;
    return false;
}

QHash<QString, FieldType> fields(const SourceID &id, const SourceCatalogue &catalog)
{
    for (const auto &d : catalog)
        if (d.id == id)
            return d.fieldTypes();
    return {};
}

} // namespace BindingWhitelist
