#include "app/door/EcritureCapture.h"

#include "kit/fichiers/FichierPrive.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace EcritureCapture {

namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr int essaisMax = 100;

// The first bytes of the entry, opened without following a link nor waiting on a pipe.
QByteArray debut(int dossier, const QByteArray &nom)
{
    const int fd = ::openat(dossier, nom.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    char tampon[8];
    ssize_t n;
    do {
        n = ::read(fd, tampon, sizeof tampon);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n > 0 ? QByteArray(tampon, n) : QByteArray();
}

} // namespace

bool estPNG(const QByteArray &octets)
{
    return octets.startsWith(QByteArrayView(signature, 8));
}

Issue ecrire(const QString &chemin, const QByteArray &octets)
{
    const QFileInfo info(chemin);
    const QByteArray local = QFile::encodeName(info.absolutePath());
    const QByteArray nom = QFile::encodeName(info.fileName());
    if (nom.isEmpty() || nom == "." || nom == "..")
        return Issue::pasFichier;
    const int dossier = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier < 0)
        return Issue::echec;

    Issue issue = Issue::ecrite;
    struct stat existant {};
    if (::fstatat(dossier, nom.constData(), &existant, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existant.st_mode))
            issue = Issue::lien;
        else if (!S_ISREG(existant.st_mode))
            issue = Issue::pasFichier;
        else if (!estPNG(debut(dossier, nom)))
            issue = Issue::pasPNG;
        else
            issue = Issue::remplacee;
    } else if (errno != ENOENT) {
        issue = Issue::echec;
    }
    if (issue != Issue::ecrite && issue != Issue::remplacee) {
        ::close(dossier);
        return issue;
    }

    // A fresh name beside the destination, created exclusively: nothing there is reused.
    QByteArray temporaire;
    int fd = -1;
    for (int essai = 0; essai < essaisMax && fd < 0; ++essai) {
        temporaire =
            '.' + nom + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".tmp";
        fd = ::openat(dossier, temporaire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        ::close(dossier);
        return Issue::echec;
    }
    bool ok = FichierPrive::toutEcrire(fd, octets) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        // A new name must still be free: a file that appeared since is not replaced unseen.
        if (issue == Issue::remplacee) {
            ok = ::renameat(dossier, temporaire.constData(), dossier, nom.constData()) == 0;
        } else {
            ok =
                ::renameat2(dossier, temporaire.constData(), dossier, nom.constData(), RENAME_NOREPLACE) == 0;
            // A file system without that rename: a hard link, which never replaces either.
            if (!ok && errno == EINVAL) {
                ok = ::linkat(dossier, temporaire.constData(), dossier, nom.constData(), 0) == 0;
                if (ok)
                    ::unlinkat(dossier, temporaire.constData(), 0);
            }
            if (!ok && errno == EEXIST)
                issue = Issue::pasPNG;
        }
    }
    if (!ok) {
        ::unlinkat(dossier, temporaire.constData(), 0);
        ::close(dossier);
        return issue == Issue::pasPNG ? issue : Issue::echec;
    }
    ::fsync(dossier);
    ::close(dossier);
    return issue;
}

bool preparerDossierPrive(const QString &dossier)
{
    const QByteArray local = QFile::encodeName(dossier);
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Opened without following a link, then checked and tightened through that handle.
    const int fd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat infos {};
    const bool ok = ::fstat(fd, &infos) == 0 && S_ISDIR(infos.st_mode) && infos.st_uid == ::geteuid() &&
                    ((infos.st_mode & 077) == 0 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ok;
}

} // namespace EcritureCapture
