#include "brains/CLIRunner.h"

#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <QCoroProcess>
#include <QCoroSignal>

#include <cmath>
#include <csignal>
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
    std::optional<QString> cwd, std::optional<QByteArray> entree, std::function<void(const QByteArray &)> surSortie)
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
    processus->setChildProcessModifier([] { ::setpgid(0, 0); });

    auto sortie = std::make_shared<QByteArray>();
    auto erreurs = std::make_shared<QByteArray>();
    QProcess *p = processus.get();
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p, sortie, surSortie] {
        const QByteArray morceau = p->readAllStandardOutput();
        *sortie += morceau;
        if (surSortie && !morceau.isEmpty())
            surSortie(morceau);
    });
    QObject::connect(p, &QProcess::readyReadStandardError, p, [p, erreurs] { *erreurs += p->readAllStandardError(); });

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

    const QByteArray reste = processus->readAllStandardOutput();
    *sortie += reste;
    if (surSortie && !reste.isEmpty())
        surSortie(reste);
    *erreurs += processus->readAllStandardError();
    co_return CLIProcessResult{processus->exitCode(), expire, processus->exitStatus() == QProcess::CrashExit, *sortie, *erreurs};
}

} // namespace CLIRunner
