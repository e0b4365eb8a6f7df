#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace wxtest {

// Taken from the environment CTest sets, else from where the test program sits, so that no
// absolute path is compiled in and a second checkout shares the compiler cache.
QString buildDir()
{
    const QString env = qEnvironmentVariable("WX_BUILD_DIR");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).canonicalPath();
}

QString sourceDir()
{
    const QString env = qEnvironmentVariable("WX_SOURCE_DIR");
    if (!env.isEmpty())
        return env;
    QFile cache(buildDir() + QStringLiteral("/CMakeCache.txt"));
    if (cache.open(QIODevice::ReadOnly)) {
        const QByteArray cle = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (const QByteArray &ligne : cache.readAll().split('\n')) {
            if (ligne.startsWith(cle))
                return QString::fromUtf8(ligne.mid(cle.size()).trimmed());
        }
    }
    return QString();
}
QString fixture(const QString &relative) { return sourceDir() + QStringLiteral("/tests/fixtures/") + relative; }

QString builtProgram(const QString &name)
{
    const QFileInfo programme(buildDir() + QStringLiteral("/bin/") + name);
    return programme.isExecutable() ? programme.filePath() : QString();
}

QString home() { return qEnvironmentVariable("HOME"); }

void arreterSpeechdSous(const QString &dossier)
{
    if (dossier.isEmpty())
        return;
    QByteArray marque("--socket-path");
    marque.append('\0').append(QDir::cleanPath(dossier).toLocal8Bit()).append('/');
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QList<pid_t> termines;
    for (const QString &pid : pids) {
        bool nombre = false;
        const int n = pid.toInt(&nombre);
        if (!nombre)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray ligne = f.readAll();
        // Terminated, not killed: the daemon ends its output modules on the way out.
        if (ligne.startsWith("/usr/bin/speech-dispatcher") && ligne.contains(marque) && ::kill(n, SIGTERM) == 0)
            termines.append(n);
    }
    // A daemon stuck on an output module ignores the request: it gets two seconds, then is killed.
    QElapsedTimer t;
    t.start();
    while (!termines.isEmpty()) {
        termines.removeIf([](pid_t p) { return ::kill(p, 0) != 0; });
        if (termines.isEmpty() || t.elapsed() > 2000)
            break;
        QThread::msleep(20);
    }
    for (pid_t p : termines)
        ::kill(p, SIGKILL);
}

void ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        ADD_FAILURE() << "cannot write " << chemin.toStdString();
}

QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace wxtest
