#include "platform/InstanceLock.h"

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString texteErreur(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool creerDossier(const QString &dossier, QString *raison)
{
    if (QFileInfo(dossier).isDir())
        return true;
    // Created owner-only: the state directory holds sessions, ledgers and journals.
    const QByteArray chemin = QFile::encodeName(QDir::cleanPath(dossier));
    QByteArray partiel;
    const QList<QByteArray> morceaux = chemin.split('/');
    for (qsizetype i = 0; i < morceaux.size(); ++i) {
        if (i > 0)
            partiel += '/';
        partiel += morceaux[i];
        if (partiel.isEmpty() || partiel == "/")
            continue;
        if (::mkdir(partiel.constData(), 0700) != 0 && errno != EEXIST) {
            *raison = texteErreur(errno);
            return false;
        }
    }
    if (!QFileInfo(dossier).isDir()) {
        *raison = texteErreur(ENOTDIR);
        return false;
    }
    return true;
}

// The holder truncates the file then writes its pid and a line feed: until then the file
// is empty, or still names the holder before it, who is gone. The holder itself is alive.
std::optional<qint32> pidDuDetenteur(const QString &dossier, std::chrono::milliseconds attente)
{
    const QDeadlineTimer fin(attente);
    for (;;) {
        QFile f(QDir(dossier).filePath(QStringLiteral(".lock")));
        const QByteArray contenu = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const auto pid = InstanceLock::lirePID(contenu);
        if (pid && contenu.endsWith('\n') && *pid > 0 && (::kill(*pid, 0) == 0 || errno == EPERM))
            return pid;
        if (fin.hasExpired())
            return InstanceLock::holderPID(dossier);
        QThread::msleep(10);
    }
}

} // namespace

InstanceLock::~InstanceLock()
{
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

InstanceLock::Outcome InstanceLock::acquire(const QString &directory, std::chrono::milliseconds attentePid)
{
    QString raison;
    if (!creerDossier(directory, &raison))
        return Failed{raison};

    const QString fichier = QDir(directory).filePath(QStringLiteral(".lock"));
    const QByteArray chemin = QFile::encodeName(fichier);
    const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return Failed{texteErreur(errno)};

    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK || err == EAGAIN)
            return HeldByOther{pidDuDetenteur(directory, attentePid)};
        return Failed{texteErreur(err)};
    }

    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size()) {
        const int err = errno;
        ::close(fd);
        return Failed{texteErreur(err)};
    }
    // A file left by an older build may have wider rights; the pid is nobody else's business.
    ::fchmod(fd, 0600);
    return Acquired{std::shared_ptr<InstanceLock>(new InstanceLock(fd, fichier))};
}

std::optional<qint32> InstanceLock::lirePID(const QByteArray &contenu)
{
    const QByteArray t = contenu.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype debut = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    if (debut == t.size())
        return std::nullopt;
    for (qsizetype i = debut; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(v);
}

std::optional<qint32> InstanceLock::holderPID(const QString &directory)
{
    QFile f(QDir(directory).filePath(QStringLiteral(".lock")));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return lirePID(f.readAll());
}
