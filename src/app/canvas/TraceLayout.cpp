#include "canvas/TraceLayout.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file of ours only: no link followed, no pipe waited on.
int ouvrir(const QByteArray &chemin, struct stat &etat)
{
    const int fd =
        ::open(chemin.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
               S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

namespace TraceLayout {

void ajouter(const QString &dossier, const QByteArray &bloc)
{
    const QByteArray chemin = QFile::encodeName(dossier + u'/' + QLatin1StringView(nomFichier));
    struct stat etat {};
    int fd = ouvrir(chemin, etat);
    if (fd < 0)
        return;
    if (etat.st_size >= tailleMax) {
        ::close(fd);
        // rename() replaces the old copy itself, never what a link there would point to.
        if (::rename(chemin.constData(), (chemin + ".1").constData()) != 0)
            return;
        fd = ouvrir(chemin, etat);
        if (fd < 0)
            return;
    }
    const QByteArray texte = '\n' + bloc;
    qsizetype ecrit = 0;
    while (ecrit < texte.size()) {
        const ssize_t n = ::write(fd, texte.constData() + ecrit, size_t(texte.size() - ecrit));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ecrit += n;
    }
    ::close(fd);
}

} // namespace TraceLayout
