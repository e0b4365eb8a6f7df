#pragma once

#include <QDateTime>
#include <QString>

// The one clock-time format of the views: "HH:mm:ss" in the interface language chosen at its
// first use (not rebuilt when the language changes).
namespace AppFormat {

QString heure(const QDateTime &moment);

} // namespace AppFormat
