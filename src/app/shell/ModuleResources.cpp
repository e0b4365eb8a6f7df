#include "shell/ModuleResources.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ModuleResources {

std::optional<QString> url(const QString &nom, const QString &extension)
{
    const QString fichier = nom + u'.' + extension;
    QStringList candidats;
    if (QCoreApplication::instance())
        candidats << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/wexmoor/") + fichier;
    candidats << QStringLiteral(":/wexmoor/") + fichier << QStringLiteral(":/wexmoor/Resources/") + fichier;
    for (const QString &c : candidats)
        if (QFileInfo(c).isFile())
            return c;
    return std::nullopt;
}

} // namespace ModuleResources
