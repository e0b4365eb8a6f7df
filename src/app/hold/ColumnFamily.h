#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a column of a hold table holds, as far as the lookups and the card bindings need to
// know: found from the header words first, the values only breaking ties. The order of the
// cases is the order in which they are tried.
enum class ColumnFamily { reference, client, montant, produit, date, statut, email };

QList<ColumnFamily> allColumnFamilies();
QString toRaw(ColumnFamily famille);
std::optional<ColumnFamily> columnFamilyFromRaw(const QString &raw);

// The folded words whose presence in a folded header announces the family.
const QStringList &headerWords(ColumnFamily famille);

// How well the values look like the family's, from 0 to 1: a text family can add at most 0.5.
double shapeScore(ColumnFamily famille, const QStringList &valeurs);

// A family resolved in one table: one column, several in doubt (ascending, at least two), or none.
struct ColumnMatchOne {
    int colonne = 0;
    bool operator==(const ColumnMatchOne &) const = default;
};
struct ColumnMatchMany {
    QList<int> colonnes;
    bool operator==(const ColumnMatchMany &) const = default;
};
struct ColumnMatchNone {
    bool operator==(const ColumnMatchNone &) const = default;
};
using ColumnMatch = std::variant<ColumnMatchOne, ColumnMatchMany, ColumnMatchNone>;

namespace CargoSoute {

// The family a folded, trimmed column request names: its raw value, else the first family
// one of whose header words it contains.
std::optional<ColumnFamily> family(const QString &requete);

} // namespace CargoSoute
