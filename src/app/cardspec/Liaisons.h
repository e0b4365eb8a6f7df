#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "hold/CargoTable.h"

#include <optional>
#include <utility>
#include <variant>


// Where a live card's values come from: the sources a binding may name, the bindings
// themselves, the alerts on them and what a live card keeps for its refreshes.

struct SourceID {
    QString rawValue;
    bool operator==(const SourceID &) const = default;
};

enum class FieldType { string, number, boolean };
QString toRaw(FieldType t);
std::optional<FieldType> fieldTypeFromRaw(const QString &raw);

// One cell of a source row.
struct FieldValue {
    std::variant<QString, double, bool> valeur;
    bool operator==(const FieldValue &) const = default;
    // The cell as a bound table writes it: integers without a point, other numbers "%.2f",
    // booleans "oui"/"non".
    QString asString() const;
};
using SourceRow = QHash<QString, FieldValue>;

// printf's own rounding ("%.2f" of 2.675 is 2.67, of 2.25 with "%.1f" 2.2), which Qt's
// formatter does not follow.
QString formatC(const char *format, double x);

struct SourceField {
    QString name;
    FieldType type = FieldType::string;
    bool operator==(const SourceField &) const = default;
};

struct SourceDecl {
    SourceID id;
    QList<SourceField> fields;
    QString promptHeader;
    QString promptEmpty;
    QSet<QString> moneyFields;
    bool operator==(const SourceDecl &) const = default;
    QHash<QString, FieldType> fieldTypes() const;
};
using SourceCatalogue = QList<SourceDecl>;

namespace SourceCatalog {
const SourceDecl &crew();
const SourceDecl &linear();
const SourceDecl &memoire();
const SourceCatalogue &builtin();
} // namespace SourceCatalog

namespace BindingWhitelist {
bool isDeclared(const SourceID &id, const SourceCatalogue &catalog);
// The first declaration's field types; empty when none has this id.
QHash<QString, FieldType> fields(const SourceID &id, const SourceCatalogue &catalog);
} // namespace BindingWhitelist

enum class FilterOp { eq, lte, gte, lt, gt };
QString toRaw(FilterOp op);
std::optional<FilterOp> filterOpFromRaw(const QString &raw);

struct FilterOperand {
    std::variant<bool, double, QString> valeur;
    bool operator==(const FilterOperand &) const = default;
};

struct FilterClause {
    QString field;
    FilterOp op = FilterOp::eq;
    FilterOperand operand;
    bool operator==(const FilterClause &) const = default;
};

struct BindingAgg {
    enum class Kind { sum, min, max, count };
    Kind kind = Kind::count;
    QString field; // empty for count
    bool operator==(const BindingAgg &) const = default;
};

enum class SouteAgg { count, sum, min, max };
QString toRaw(SouteAgg a);
std::optional<SouteAgg> souteAggFromRaw(const QString &raw);
QList<SouteAgg> allSouteAggs();

struct SouteBinding {
    QString fichier;
    std::optional<QString> feuille;
    QString colonne;
    SouteAgg agg = SouteAgg::count;
    bool operator==(const SouteBinding &) const = default;
};

enum class RowFormat { none, centimes, euros };
QString toRaw(RowFormat f);
std::optional<RowFormat> rowFormatFromRaw(const QString &raw);

struct LocalBinding {
    SourceID source;
    QList<FilterClause> filter;
    BindingAgg agg;
    bool operator==(const LocalBinding &) const = default;
};

struct ExtractBinding {
    QString path;
    RowFormat format = RowFormat::none;
    bool operator==(const ExtractBinding &) const = default;
};

using ValueBinding = std::variant<LocalBinding, ExtractBinding, SouteBinding>;

struct Threshold {
    ValueBinding binding;
    FilterOp op = FilterOp::gt;
    double value = 0;
    QString message = QStringLiteral("Seuil franchi");
    bool say = true;
    bool once = true;
    bool operator==(const Threshold &) const = default;
};

struct MCPCallSpec {
    QString tool;
    QString argsJSON;
    bool operator==(const MCPCallSpec &) const = default;
};

struct MCPRowMap {
    struct Field {
        QString name;
        QString path;
        FieldType type = FieldType::string;
        RowFormat format = RowFormat::none;
        bool operator==(const Field &) const = default;
    };
    QString source;
    int call = 0;
    QString rows;
    QList<Field> fields;
    bool operator==(const MCPRowMap &) const = default;
};

struct CardRecipe {
    QList<MCPCallSpec> mcpCalls;
    QList<Threshold> thresholds;
    QList<MCPRowMap> rowMaps;
    int intervalSeconds = 300;
    bool hasLocalBindings = false;
    bool hasSouteBindings = false;
    bool operator==(const CardRecipe &) const = default;
};
