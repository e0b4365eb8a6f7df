#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace DatationTouches {

// The item's modification date on disk; nothing when it cannot be read.
std::optional<QDateTime> mtimeSurDisque(const QString &chemin);

} // namespace DatationTouches
