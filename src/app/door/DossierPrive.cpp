#include "app/door/DossierPrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DossierPrive {

bool assurer(const QString &dossier)
{
    if (!QDir().mkpath(dossier))
        return false;
    // An existing folder is tightened too: it may hold a token left by an earlier launch.
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(dossier).isDir();
}

} // namespace DossierPrive
