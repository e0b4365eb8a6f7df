#include "forge/PorteeUtilisateur.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace PorteeUtilisateur {

namespace {

const QString systemdRun = QStringLiteral("/usr/bin/systemd-run");

} // namespace

bool disponible()
{
    if (!QFileInfo(systemdRun).isExecutable())
        return false;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/systemd/private")))
        return false;
    // The manager's own group, on a unified hierarchy alone or beside the older ones.
    const QString service =
        QStringLiteral("user.slice/user-%1.slice/user@%1.service/cgroup.controllers").arg(::getuid());
    for (const QString &racine :
         {QStringLiteral("/sys/fs/cgroup/"), QStringLiteral("/sys/fs/cgroup/unified/")}) {
        QFile f(racine + service);
        if (f.open(QIODevice::ReadOnly))
            return f.readAll().simplified().split(' ').contains("memory");
    }
    return false;
}

QStringList prefixe(const QString &nom, qint64 memoire, int processus)
{
    // Swap counted too, or the run would spill past its bound onto the disk.
    return {systemdRun,
            QStringLiteral("--user"),
            QStringLiteral("--scope"),
            QStringLiteral("--quiet"),
            QStringLiteral("--collect"),
            QStringLiteral("--unit=") + nom,
            QStringLiteral("--property=MemoryMax=%1").arg(memoire),
            QStringLiteral("--property=MemorySwapMax=0"),
            QStringLiteral("--property=TasksMax=%1").arg(processus),
            QStringLiteral("--")};
}

} // namespace PorteeUtilisateur
