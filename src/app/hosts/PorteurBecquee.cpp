#include "hosts/PorteurBecquee.h"

#include "kit/transfer/Becquee.h"
#include "shell/Traduction.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

namespace PorteurBecquee {

namespace {

constexpr qint64 tailleMorceau = 64 * 1024;
// What may wait in ssh's input buffer before the next read of the file.
constexpr qint64 enAttenteMax = 256 * 1024;

int resteMs(const QDeadlineTimer &limite)
{
    return int(std::max<qint64>(0, limite.remainingTime()));
}

// Ends ssh at the deadline: asked first, then forced.
void arreter(QProcess &ssh)
{
    if (ssh.state() == QProcess::NotRunning)
        return;
    ssh.terminate();
    if (!ssh.waitForFinished(2000)) {
        ssh.kill();
        ssh.waitForFinished(2000);
    }
}

} // namespace

ResultatBecquee envoyerBloquant(const QString &fichier, const HoteSSH &hote, const QString &nom, int timeout,
                                const Causes &causes, const QString &programme)
{
    QFile source(fichier);
    if (!source.open(QIODevice::ReadOnly))
        return ResultatsBecquee::Rate{causes.illisible};
    const auto arguments = Becquee::argumentsSSH(hote, nom, Becquee::ttlJours, delaiConnexion);
    if (!arguments)
        return ResultatsBecquee::Rate{arguments.error()};

    QProcess ssh;
    ssh.setStandardErrorFile(QProcess::nullDevice());
    ssh.start(programme, *arguments);
    if (!ssh.waitForStarted(10000))
        return ResultatsBecquee::Rate{causes.nonDemarre};

    const QDeadlineTimer limite{std::chrono::seconds(timeout)};
    bool lu = true;
    while (ssh.state() == QProcess::Running && !limite.hasExpired()) {
        const QByteArray morceau = source.read(tailleMorceau);
        if (morceau.isEmpty()) {
            lu = source.atEnd();
            break;
        }
        ssh.write(morceau);
        while (ssh.bytesToWrite() > enAttenteMax && ssh.waitForBytesWritten(resteMs(limite)))
            ;
    }
    // Whatever is left in the buffer goes before the end of input; a host that stopped
    // reading (ssh gone) leaves it there.
    while (lu && ssh.bytesToWrite() > 0 && ssh.waitForBytesWritten(resteMs(limite)))
        ;
    if (!lu) {
        arreter(ssh);
        return ResultatsBecquee::Rate{causes.illisible};
    }
    ssh.closeWriteChannel();
    if (!ssh.waitForFinished(resteMs(limite)))
        arreter(ssh);

    // A process ended by a signal reports that signal's number, as ssh's status.
    const int code = ssh.exitCode();
    if (ssh.exitStatus() != QProcess::NormalExit || code != 0)
        return ResultatsBecquee::Rate{Becquee::causeEchec(code)};
    const QString sortie = QString::fromUtf8(ssh.readAllStandardOutput());
    if (const auto chemin = Becquee::cheminRendu(sortie))
        return ResultatsBecquee::Pose{*chemin};
    return ResultatsBecquee::Rate{Becquee::causeEchec(0)};
}

QCoro::Task<ResultatBecquee> envoyer(QString fichier, HoteSSH hote, QString nom, int timeout)
{
    // The sentences are looked up here, on the GUI thread.
    const Causes causes{L(QStringLiteral("fichier illisible ici")),
                        L(QStringLiteral("ssh n'a pas pu démarrer"))};
    QFuture<ResultatBecquee> travail =
        QtConcurrent::run([=] { return envoyerBloquant(fichier, hote, nom, timeout, causes); });
    ResultatBecquee resultat = co_await travail;
    co_return resultat;
}

} // namespace PorteurBecquee
