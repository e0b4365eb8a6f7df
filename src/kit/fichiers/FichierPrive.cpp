#include "kit/fichiers/FichierPrive.h"

#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace FichierPrive {

namespace {

constexpr QFileDevice::Permissions lectureEcriture = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool assurerDossier(const QString &dossier)
{
    if (!QDir().mkpath(dossier))
        return false;
    return QFile::setPermissions(dossier, lectureEcriture | QFileDevice::ExeOwner);
}

bool resserrer(const QString &fichier)
{
    const QFileInfo info(fichier);
    if (!info.exists() || info.isSymLink())
        return true;
    return QFile::setPermissions(fichier, lectureEcriture);
}

bool ouvrir(QFile &fichier, QIODevice::OpenMode mode)
{
    if (!resserrer(fichier.fileName()))
        return false;
    // Created with these permissions, never briefly open to others.
    return fichier.open(mode, lectureEcriture);
}

bool preparer(const QString &fichier)
{
    if (QFileInfo::exists(fichier))
        return resserrer(fichier);
    QFile f(fichier);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, lectureEcriture))
        return QFileInfo::exists(fichier) && resserrer(fichier);
    return true;
}

bool toutEcrire(int fd, const QByteArray &octets)
{
    qsizetype fait = 0;
    while (fait < octets.size()) {
        const ssize_t n = ::write(fd, octets.constData() + fait, size_t(octets.size() - fait));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        fait += n;
    }
    return true;
}

} // namespace FichierPrive
