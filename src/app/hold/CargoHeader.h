#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which row of a sheet names the columns, the names themselves, and the one number reader
// of the hold.
namespace CargoHeader {

struct Resolution {
    QStringList columns;
    int headerIndex = -1;
    QList<QStringList> body;
    bool operator==(const Resolution &) const = default;
};

// Rows above the header are dropped; without a header every row is body and the columns are
// lettered. Body rows keep their own length: as many columns as the widest row, but a short
// row is not filled up.
Resolution resolve(const QList<QStringList> &lignes);
// The first row with two filled cells or more, at most half of them numbers; else the first
// with one filled cell or more under the same rule.
std::optional<int> detectIndex(const QList<QStringList> &lignes);
// "Colonne A", "Colonne AA"…
QString fallbackName(int index);
QString columnLetters(int index);
QList<QStringList> pad(QList<QStringList> lignes, qsizetype largeur);
// A cell's value: currency, percent, spaces and apostrophes ignored, the last of "," or "."
// as decimal point. Only finite decimals count: "nan", "inf" or "0x1A" are text.
std::optional<double> number(const QString &cellule);

} // namespace CargoHeader
