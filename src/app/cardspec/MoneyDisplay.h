#pragma once

#include "cardspec/CardSpec.h"

// Amounts shown the French way, "1 234,00 €" (narrow no-break spaces), on a copy of a card
// made for showing: the stored card keeps plain numbers.
namespace MoneyFormat {
QString euros(double amount);
QString grouped(qint64 n);
} // namespace MoneyFormat

namespace MoneyDisplay {
QSet<QString> moneyFields(const SourceID &source, const SourceCatalogue &catalog);
CardSpec format(const CardSpec &spec, const SourceCatalogue &catalog);
CardBlock formatBlock(const CardBlock &block, const SourceCatalogue &catalog);
} // namespace MoneyDisplay
