#include "voice/DemonParole.h"

#include "kit/fichiers/FichierPrive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

DemonParole::DemonParole(QString programme) : m_programme(std::move(programme)) {}

DemonParole::~DemonParole()
{
    arreter();
}

void DemonParole::arreter()
{
    if (!m_processus)
        return;
    const qint64 groupe = m_processus->processId();
    if (groupe > 0) {
        // With no sound server the daemon hangs on its way out after SIGTERM: a short grace,
        // then the whole group, output modules included (they also end when it does).
        ::kill(-pid_t(groupe), SIGTERM);
        if (!m_processus->waitForFinished(200))
            ::kill(-pid_t(groupe), SIGKILL);
        m_processus->waitForFinished(2000);
        ::kill(-pid_t(groupe), SIGKILL);
    }
    m_processus.reset();
}

std::optional<QString> DemonParole::socketPar(const QProcessEnvironment &env)
{
    if (env.contains(QStringLiteral("SPEECHD_ADDRESS")))
        return std::nullopt;
    QString dossier = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (dossier.isEmpty())
        dossier = env.value(QStringLiteral("XDG_CACHE_HOME"));
    if (dossier.isEmpty()) {
        const QString maison = env.value(QStringLiteral("HOME"), QDir::homePath());
        dossier = maison + QStringLiteral("/.cache");
    }
    return dossier + QStringLiteral("/speech-dispatcher/speechd.sock");
}

bool DemonParole::repond(const QString &socket)
{
    const QByteArray chemin = QFile::encodeName(socket);
    sockaddr_un adresse{};
    if (chemin.isEmpty() || size_t(chemin.size()) >= sizeof(adresse.sun_path))
        return false;
    adresse.sun_family = AF_UNIX;
    std::memcpy(adresse.sun_path, chemin.constData(), size_t(chemin.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&adresse), sizeof(adresse)) == 0;
    ::close(fd);
    return ok;
}

DemonParole::Issue DemonParole::assurer(const QProcessEnvironment &env, int attenteMs)
{
    const auto socket = socketPar(env);
    if (!socket || repond(*socket))
        return Issue::partage;
    if (!QFileInfo(m_programme).isExecutable())
        return Issue::absent;
    FichierPrive::assurerDossier(QFileInfo(*socket).absolutePath());

    auto p = std::make_unique<QProcess>();
    p->setProgram(m_programme);
    // Single: it stays our child. Its log (thousands of lines at each connection) goes to its
    // standard output, thrown away unread: read on this thread, which waits inside the speech
    // client while the daemon writes, a full pipe would stall them both.
    p->setArguments({QStringLiteral("--run-single"), QStringLiteral("--log-dir"), QStringLiteral("stdout"),
                     QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                     QStringLiteral("--socket-path"), *socket});
    p->setProcessEnvironment(env);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    p->setChildProcessModifier([parent] {
        ::setsid();
        // Killed, not terminated: terminating can hang; its modules end with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The cockpit went between the fork and here.
        if (::getppid() != parent)
            ::_exit(0);
    });
    p->start();
    if (!p->waitForStarted(attenteMs))
        return repond(*socket) ? Issue::partage : Issue::absent;

    // Ready when its socket takes a connection; the wait ends early if it leaves.
    QElapsedTimer temps;
    temps.start();
    bool accueille = DemonParole::repond(*socket);
    while (!accueille && temps.elapsed() < attenteMs && !p->waitForFinished(25))
        accueille = DemonParole::repond(*socket);
    if (!accueille) {
        // Another daemon took the socket first (it says "already running" and leaves), or
        // this one failed: share what answers, if anything does.
        m_processus = std::move(p);
        arreter();
        return repond(*socket) ? Issue::partage : Issue::absent;
    }
    m_processus = std::move(p);
    return Issue::lance;
}

std::optional<qint64> DemonParole::pid() const
{
    if (!m_processus || m_processus->state() == QProcess::NotRunning)
        return std::nullopt;
    return m_processus->processId();
}
