#pragma once

#include "cardspec/Liaisons.h"
#include "hold/CargoTable.h"

#include <QList>
#include <QString>

#include <optional>

// A column of the hold's tables reduced to one figure, for the live bindings of generated
// cards: how many rows fill it, or the sum, the least or the greatest of its numbers.
namespace CargoSoute {

// The column a request names in a table: by its exact name, else the first name containing
// it or contained in it, else the column of the family the request names.
std::optional<int> resolveColumn(const QString &requete, const CargoTable &table);

// The figure as a plain decimal ("20", "2.55", "-3"); none when no table is selected or there
// is no number to compute on.
std::optional<QString> aggregate(const SouteBinding &binding, const QList<CargoTable> &tables);

} // namespace CargoSoute
