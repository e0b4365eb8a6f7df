#pragma once

#include <QDateTime>
#include <QJsonValue>

#include <optional>

// Dates in the session file are seconds, with fraction, since 2001-01-01 00:00:00 UTC: the
// form every nested record of the file shares. These two read and write it as JSON values.
namespace DateSession {

double versSecondes(const QDateTime &date);
QDateTime depuisSecondes(double secondes);

double versJson(const QDateTime &date);
// A JSON number only; any other value (null, text, missing) gives nothing.
std::optional<QDateTime> depuisJson(const QJsonValue &valeur);

} // namespace DateSession
