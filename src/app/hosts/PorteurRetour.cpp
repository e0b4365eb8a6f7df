#include "hosts/PorteurRetour.h"

#include "kit/fichiers/FichierAtomique.h"
#include "kit/transfer/BecqueeRetour.h"
#include "shell/Traduction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace CacheRetour {

QString dossier()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString d = QDir(base).filePath(BecqueeRetour::dossierCacheRelatif);
    QDir().mkpath(d);
    return d;
}

} // namespace CacheRetour

namespace PorteurRetour {

ResultatRetour rapatrierBloquant(const HoteSSH &hote, const QString &chemin, int timeout, const QString &programme)
{
    const qint64 plafond = BecqueeRetour::plafondOctets;
    const QString destination = QDir(CacheRetour::dossier()).filePath(BecqueeRetour::nomCache(hote.nom, chemin));

    const auto arguments = BecqueeRetour::argumentsSSH(hote, chemin, plafond, delaiConnexion);
    if (!arguments)
        return ResultatsRetour::Rate{arguments.error()};

    QProcess ssh;
    ssh.setStandardInputFile(QProcess::nullDevice());
    ssh.setStandardErrorFile(QProcess::nullDevice());
    ssh.start(programme, *arguments);
    if (!ssh.waitForStarted(10000))
        return ResultatsRetour::Rate{L(QStringLiteral("ssh n'a pas pu démarrer"))};

    // The host never sends past the cap plus one byte; a host that does is cut off here.
    const QDeadlineTimer limite{std::chrono::seconds(timeout)};
    QByteArray sortie;
    while (!limite.hasExpired() && sortie.size() <= plafond) {
        if (ssh.waitForReadyRead(int(std::max<qint64>(1, limite.remainingTime()))) || ssh.bytesAvailable() > 0) {
            sortie += ssh.read(plafond + 1 - sortie.size());
            continue;
        }
        if (ssh.state() != QProcess::Running)
            break;
    }
    sortie += ssh.read(std::max<qint64>(0, plafond + 1 - sortie.size()));
    if (ssh.state() != QProcess::NotRunning) {
        ssh.terminate();
        if (!ssh.waitForFinished(2000)) {
            ssh.kill();
            ssh.waitForFinished(2000);
        }
    }
    if (sortie.size() > plafond)
        return ResultatsRetour::Rate{BecqueeRetour::causeTropLourd(sortie.size(), plafond)};
    const bool normal = ssh.exitStatus() == QProcess::NormalExit && !limite.hasExpired();
    // A copy ended by its deadline or a signal reports a status of its own, never success.
    const int code = normal ? ssh.exitCode() : (ssh.exitCode() != 0 ? ssh.exitCode() : 143);

    const auto octets = BecqueeRetour::octetsRendus(code, sortie, plafond);
    if (!octets)
        return ResultatsRetour::Rate{octets.error()};
    if (octets->isEmpty())
        return ResultatsRetour::Rate{L(QStringLiteral("l'hôte a rendu un fichier vide"))};
    QSaveFile fichier(destination);
    if (!FichierAtomique::ouvrir(fichier, QIODevice::WriteOnly) || fichier.write(*octets) != octets->size() ||
        !fichier.commit())
        return ResultatsRetour::Rate{L(QStringLiteral("impossible d'écrire dans le cache local"))};
    return ResultatsRetour::Pose{QUrl::fromLocalFile(destination)};
}

QFuture<ResultatRetour> rapatrier(const HoteSSH &hote, const QString &chemin, int timeout)
{
    return QtConcurrent::run([hote, chemin, timeout] { return rapatrierBloquant(hote, chemin, timeout); });
}

} // namespace PorteurRetour
