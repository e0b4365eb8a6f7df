#include "kit/theme/ThemeNomme.h"

#include <QFileInfo>

QString ThemeNomme::fondTelephone() const
{
    const bool video = QFileInfo(fond).suffix().toLower() == u"mp4";
    return id + (video ? QStringLiteral(".mp4") : QStringLiteral(".jpg"));
}
