#pragma once

#include <QByteArrayView>
#include <QCborValue>
#include <QString>

#include <expected>

// A strict JSON reader that keeps what Qt's reader folds away: a number written as an
// integer that fits in 64 bits reads as a CBOR integer, every other number (a fraction,
// an exponent, a whole number beyond 64 bits) as a CBOR double. So 3, 3.0 and
// 99999999999999999999 stay three different things. Objects become CBOR maps with text
// keys (a repeated key keeps its last value), arrays CBOR arrays.
namespace LecteurJSON {

// Any JSON value at the top, surrounded by optional white space. Fails with a short
// French description on anything that is not exactly one JSON text, invalid UTF-8
// included, or on nesting deeper than a few hundred levels.
std::expected<QCborValue, QString> lire(QByteArrayView texte);

} // namespace LecteurJSON
