#include "files/DatationTouches.h"

#include <QFileInfo>

namespace DatationTouches {

std::optional<QDateTime> mtimeSurDisque(const QString &chemin)
{
    const QFileInfo info(chemin);
    if (chemin.isEmpty() || !info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace DatationTouches
