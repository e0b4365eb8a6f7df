#include "kit/agents/RechercheOutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <mutex>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace RechercheOutil {

namespace {

// Profiles may print a greeting; the PATH is the line that follows this mark.
constexpr auto marque = "@wx-path@";

std::mutex verrou;
QStringList connus; // guarded by `verrou`
std::atomic_bool demarre{false};

bool executable(const QString &chemin)
{
    return QFileInfo(chemin).isFile() && ::access(QFile::encodeName(chemin).constData(), X_OK) == 0;
}

QStringList dossiersDe(const QString &path)
{
    QStringList dossiers;
    for (const QString &d : path.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(d) && !dossiers.contains(d))
            dossiers.append(d);
    return dossiers;
}

void terminerGroupe(QProcess &p)
{
    const qint64 pid = p.processId();
    if (pid <= 0)
        return;
    ::kill(-pid_t(pid), SIGTERM);
    if (!p.waitForFinished(300)) {
        ::kill(-pid_t(pid), SIGKILL);
        p.waitForFinished(1000);
    }
}

} // namespace

std::optional<QString> dansDossiers(const QString &nom, const QStringList &dossiers)
{
    if (nom.isEmpty() || nom.contains(u'/'))
        return std::nullopt;
    for (const QString &dossier : dossiers) {
        if (!QDir::isAbsolutePath(dossier))
            continue;
        const QString chemin = QDir(dossier).filePath(nom);
        if (executable(chemin))
            return chemin;
    }
    return std::nullopt;
}

QStringList dossiersPath()
{
    return dossiersDe(qEnvironmentVariable("PATH"));
}

QString shellConnexion()
{
    const QString shell = qEnvironmentVariable("SHELL").trimmed();
    if (QDir::isAbsolutePath(shell) && executable(shell))
        return shell;
    if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_shell && *pw->pw_shell) {
        const QString base = QString::fromLocal8Bit(pw->pw_shell);
        if (executable(base))
            return base;
    }
    return QStringLiteral("/bin/sh");
}

std::optional<QStringList> lireCheminConnexion(const QString &shell, std::chrono::milliseconds limite)
{
    QProcess p;
    p.setProgram(shell);
    p.setArguments({QStringLiteral("-lc"), QStringLiteral("printf '\\n%s%s\\n' '") +
                                               QLatin1StringView(marque) + QStringLiteral("' \"$PATH\"")});
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so that a time-out also ends whatever the profile started.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted(int(limite.count())))
        return std::nullopt;
    if (!p.waitForFinished(int(limite.count()))) {
        terminerGroupe(p);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return cheminDeSortie(p.readAllStandardOutput());
}

std::optional<QStringList> cheminDeSortie(const QByteArray &sortie)
{
    const QStringList lignes = QString::fromLocal8Bit(sortie).split(u'\n');
    for (auto it = lignes.crbegin(); it != lignes.crend(); ++it)
        if (it->startsWith(QLatin1StringView(marque)))
            return dossiersDe(it->mid(qsizetype(qstrlen(marque))));
    return std::nullopt;
}

void demarrerCheminConnexion(std::function<void()> quandConnu)
{
    if (demarre.exchange(true))
        return;
    // A QThread, not a bare thread: the process's pipes want an event dispatcher.
    QThread *fil = QThread::create([quandConnu = std::move(quandConnu)] {
        const std::optional<QStringList> dossiers = lireCheminConnexion(shellConnexion(), limiteConnexion);
        if (dossiers)
            poserDossiersConnexion(*dossiers);
        if (quandConnu)
            quandConnu();
    });
    QObject::connect(fil, &QThread::finished, fil, &QObject::deleteLater);
    fil->start();
}

QStringList dossiersConnexion()
{
    const std::lock_guard garde(verrou);
    return connus;
}

void poserDossiersConnexion(const QStringList &dossiers)
{
    const std::lock_guard garde(verrou);
    connus = dossiers;
}

} // namespace RechercheOutil
