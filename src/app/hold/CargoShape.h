#pragma once

#include <QStringList>

// The shape of a hold table as a whole.
namespace CargoShape {

// A stock list: some column names a reference (a SKU) and some column a quantity or availability.
bool isStock(const QStringList &colonnes);

} // namespace CargoShape
