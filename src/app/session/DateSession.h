#pragma once

#include <QDateTime>
#include <QJsonValue>

#include <optional>

// Dates in the session file are seconds, with fraction, since 2001-01-01 00:00:00 UTC: the
// form every nested record of the file shares, so one place converts both ways.
namespace DateSession {

inline constexpr qint64 origineMs = 978307200000; // 2001-01-01T00:00:00Z in Unix milliseconds

double versJson(const QDateTime &date);
// A JSON number only; any other value (null, text, missing) gives nothing.
std::optional<QDateTime> depuisJson(const QJsonValue &valeur);

} // namespace DateSession
