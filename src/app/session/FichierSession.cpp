#include "session/FichierSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FichierSession {

namespace {

bool toutEcrire(int fd, const QByteArray &octets)
{
    const char *p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, size_t(reste));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        reste -= n;
    }
    return true;
}

} // namespace

bool ecrireAtomique(const QString &dossier, const QString &fichier, const QByteArray &octets)
{
    QDir().mkpath(dossier);
    QByteArray modele = QFile::encodeName(fichier) + ".tmp-XXXXXX";
    // mkstemp creates the file 0600 whatever the umask.
    const int fd = ::mkstemp(modele.data());
    if (fd < 0)
        return false;
    const bool ecrit = toutEcrire(fd, octets) && ::fsync(fd) == 0;
    const bool ferme = ::close(fd) == 0;
    if (!ecrit || !ferme || ::rename(modele.constData(), QFile::encodeName(fichier).constData()) != 0) {
        ::unlink(modele.constData());
        return false;
    }
    return true;
}

QString cheminDeCote(const QString &fichier, const QDateTime &quand)
{
    return fichier + QStringLiteral(".illisible-") +
           quand.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool garderDeCote(const QString &fichier, const QString &deCote)
{
    const QByteArray source = QFile::encodeName(fichier);
    const QByteArray cible = QFile::encodeName(deCote);
    // A second name for the same bytes: nothing is copied and the original stays in place
    // until the new session replaces it.
    if (::link(source.constData(), cible.constData()) != 0) {
        QFile ancien(fichier);
        const bool copie = ancien.open(QIODevice::ReadOnly) &&
                           ecrireAtomique(QFileInfo(deCote).absolutePath(), deCote, ancien.readAll());
        // Moved aside as a last resort: the next write recreates the file anyway.
        if (!copie && ::rename(source.constData(), cible.constData()) != 0)
            return false;
    }
    ::chmod(cible.constData(), S_IRUSR | S_IWUSR);
    return true;
}

} // namespace FichierSession
