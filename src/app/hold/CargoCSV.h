#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// CSV text into rows: the delimiter found on the first filled line, double-quote quoting, any
// line end; rows come out rectangular. Cells are not trimmed.
namespace CargoCSV {

// Mis-decoded UTF-8 is repaired first and a leading byte-order mark dropped.
QList<QStringList> parse(const QString &texte, std::optional<QChar> delimiter = std::nullopt);
// ';', ',' or tab: the most frequent outside quotes on the first line that is not blank; ','
// when none appears there.
QChar detectDelimiter(const QString &texte);
// Trailing blank rows dropped, every row padded with empty cells to the widest.
QList<QStringList> rectangularize(QList<QStringList> lignes);

} // namespace CargoCSV
