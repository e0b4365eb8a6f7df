#include "session/FichierSession.h"

#include "kit/fichiers/MiseDeCote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
    // The name every file set aside takes, settings and session alike.
    return MiseDeCote::nomDeCote(fichier, quand);
}

std::optional<QString> garderDeCote(const QString &fichier, const QString &deCote)
{
    const QByteArray source = QFile::encodeName(fichier);
    QByteArray copie; // a private copy, when the file system gives no second name
    std::optional<QString> garde;
    for (int n = 1; n < 1000 && !garde; ++n) {
        const QString nom = n == 1 ? deCote : deCote + u'-' + QString::number(n);
        const QByteArray cible = QFile::encodeName(nom);
        // A second name for the same bytes: nothing is copied, the original stays in place
        // until the new session replaces it, and a name already taken is never replaced.
        if (::link(source.constData(), cible.constData()) == 0) {
            garde = nom;
            break;
        }
        if (errno == EEXIST)
            continue;
        if (copie.isEmpty()) {
            QFile ancien(fichier);
            const QString temporaire = deCote + QStringLiteral(".tmp");
            if (!ancien.open(QIODevice::ReadOnly) ||
                !ecrireAtomique(QFileInfo(deCote).absolutePath(), temporaire, ancien.readAll()))
                return std::nullopt;
            copie = QFile::encodeName(temporaire);
        }
        if (::renameat2(AT_FDCWD, copie.constData(), AT_FDCWD, cible.constData(), RENAME_NOREPLACE) == 0) {
            copie.clear();
            garde = nom;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (!copie.isEmpty())
        ::unlink(copie.constData());
    if (garde)
        ::chmod(QFile::encodeName(*garde).constData(), S_IRUSR | S_IWUSR);
    return garde;
}

void nettoyerTemporaires(const QString &fichier)
{
    const QFileInfo info(fichier);
    // Exactly what ecrireAtomique names its temporary files: the name, ".tmp-", six characters.
    const QString motif = info.fileName() + QStringLiteral(".tmp-??????");
    const QFileInfoList restes = QDir(info.absolutePath()).entryInfoList({motif}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &reste : restes)
        QFile::remove(reste.absoluteFilePath());
}

} // namespace FichierSession
