#pragma once

#include <QJsonValue>
#include <QtGlobal>

#include <optional>

// A JSON number read as a whole count. Casting a double that no 64-bit integer holds (1e40, a
// NaN) to an integer is undefined behaviour, so every reader of a count sent from outside
// (token usage, an id) takes it from here.
namespace EntierJSON {

// The number when it is finite, whole and within [-2^63, 2^63); nothing otherwise.
std::optional<qint64> exact(double valeur);
// The same for a JSON value; nothing for anything but a number.
std::optional<qint64> exact(const QJsonValue &valeur);

} // namespace EntierJSON
