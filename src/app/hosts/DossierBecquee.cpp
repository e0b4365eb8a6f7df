#include "hosts/DossierBecquee.h"

#include "kit/fichiers/FichierPrive.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DossierBecquee {

namespace {

constexpr int essaisMax = 1000;

} // namespace

QString parent()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return runtime;
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

std::optional<QString> preparer(const QString &parent)
{
    if (parent.isEmpty() || !QDir().mkpath(parent))
        return std::nullopt;
    const QString chemin = QDir(parent).absoluteFilePath(nomDossier);
    const QByteArray local = QFile::encodeName(chemin);
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // Opened without following a link, then checked and tightened through that handle.
    const int fd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat infos {};
    const bool ok = ::fstat(fd, &infos) == 0 && S_ISDIR(infos.st_mode) && infos.st_uid == ::geteuid() &&
                    ((infos.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok ? std::optional<QString>(chemin) : std::nullopt;
}

std::optional<QString> creerExclusif(const QString &dossier, const QString &base, const QString &extension,
                                     const QByteArray &octets)
{
    for (int rang = 0; rang < essaisMax; ++rang) {
        const QString nom = base + (rang == 0 ? QString() : u'-' + QString::number(rang)) + extension;
        const QString chemin = QDir(dossier).absoluteFilePath(nom);
        const QByteArray local = QFile::encodeName(chemin);
        const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        const bool ecrit = FichierPrive::toutEcrire(fd, octets);
        const bool ferme = ::close(fd) == 0;
        if (ecrit && ferme)
            return chemin;
        ::unlink(local.constData());
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace DossierBecquee
