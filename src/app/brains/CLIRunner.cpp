#include "brains/CLIRunner.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <QCoroProcess>
#include <QCoroSignal>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/types.h>
#include <unistd.h>

namespace CLIRunner {

namespace {

std::chrono::milliseconds enMillisecondes(double secondes)
{
    if (!(secondes > 0))
        return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(std::llround(std::min(secondes, 86400.0 * 365) * 1000.0));
}

void signalerAuGroupe(qint64 pid, int signal)
{
    if (pid > 0)
        ::kill(-pid_t(pid), signal);
}

} // namespace

QCoro::Task<std::expected<CLIProcessResult, BrainError>>
run(QString executable, QStringList arguments, QMap<QString, QString> env, double timeout,
    std::optional<QString> cwd, std::optional<QByteArray> entree,
    std::function<void(const QByteArray &)> surSortie, Bornes bornes)
{
    auto processus = std::make_unique<QProcess>();
    processus->setProgram(executable);
    processus->setArguments(arguments);
    // Not inherited: an empty map reaches the child empty.
    QProcessEnvironment environnement;
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        environnement.insert(it.key(), it.value());
    processus->setProcessEnvironment(environnement);
    if (cwd)
        processus->setWorkingDirectory(*cwd);
    const QList<QByteArray> groupes = bornes.groupes;
    processus->setChildProcessModifier([groupes] {
        ::setpgid(0, 0);
        // Between fork and exec: plain system calls only. "0" is the writer itself.
        for (const QByteArray &groupe : groupes) {
            const int fd = ::open(groupe.constData(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t n = ::write(fd, "0", 1);
                ::close(fd);
            }
        }
    });

    auto gardees = std::make_shared<SortiesGardees>(bornes.sortieMax);
    QProcess *p = processus.get();
    // Past the cap nothing more is kept and the whole group goes at once: a flood of output
    // would otherwise fill the cockpit's memory until the time-out.
    const auto garder = [p, gardees](bool erreur, QByteArray morceau) {
        const bool avant = gardees->coupee();
        morceau = gardees->garder(erreur, std::move(morceau));
        if (!avant && gardees->coupee() && p->processId() > 0)
            ::kill(-pid_t(p->processId()), SIGKILL);
        return morceau;
    };
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p, surSortie, garder] {
        const QByteArray morceau = garder(false, p->readAllStandardOutput());
        if (surSortie && !morceau.isEmpty())
            surSortie(morceau);
    });
    QObject::connect(p, &QProcess::readyReadStandardError, p,
                     [p, garder] { garder(true, p->readAllStandardError()); });

    processus->start();
    // A program that cannot be executed may be reported before or after start() returns.
    while (processus->state() == QProcess::Starting)
        co_await qCoro(p, &QProcess::stateChanged);
    if (processus->state() != QProcess::Running && processus->error() == QProcess::FailedToStart)
        co_return std::unexpected(BrainError::launchFailed(QStringLiteral("cli"), processus->errorString()));

    const qint64 pid = processus->processId();
    if (entree)
        processus->write(*entree);
    processus->closeWriteChannel();

    bool expire = false;
    QTimer delai;
    QTimer forcer;
    delai.setSingleShot(true);
    forcer.setSingleShot(true);
    QObject::connect(&delai, &QTimer::timeout, p, [&] {
        if (p->state() == QProcess::NotRunning)
            return;
        expire = true;
        signalerAuGroupe(pid, SIGTERM);
        forcer.start(grace);
    });
    QObject::connect(&forcer, &QTimer::timeout, p, [&] {
        if (p->state() != QProcess::NotRunning)
            signalerAuGroupe(pid, SIGKILL);
    });
    delai.start(enMillisecondes(timeout));

    if (processus->state() != QProcess::NotRunning)
        co_await qCoro(p, &QProcess::finished);
    delai.stop();
    forcer.stop();

    const QByteArray reste = garder(false, processus->readAllStandardOutput());
    if (surSortie && !reste.isEmpty())
        surSortie(reste);
    garder(true, processus->readAllStandardError());
    co_return CLIProcessResult{processus->exitCode(),
                               expire,
                               processus->exitStatus() == QProcess::CrashExit,
                               gardees->sortie(),
                               gardees->erreurs(),
                               gardees->coupee()};
}

QByteArray SortiesGardees::garder(bool erreur, QByteArray morceau)
{
    if (m_coupee)
        return QByteArray();
    if (m_max > 0) {
        const qint64 place = m_max - m_sortie.size() - m_erreurs.size();
        if (morceau.size() > place) {
            morceau.truncate(std::max<qint64>(0, place));
            m_coupee = true;
        }
    }
    (erreur ? m_erreurs : m_sortie) += morceau;
    return morceau;
}

} // namespace CLIRunner
