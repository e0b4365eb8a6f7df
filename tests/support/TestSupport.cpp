#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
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

qint64 memoireResidente(qint64 pid)
{
    QFile f(pid == 0 ? QStringLiteral("/proc/self/status") : QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

QString nodeRecent()
{
    const QFileInfo apporte(buildDir() + QStringLiteral("/agents-reels/node_modules/.bin/node"));
    if (apporte.isExecutable())
        return apporte.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

QString home() { return qEnvironmentVariable("HOME"); }

void habiter(const QByteArray &racine)
{
    qputenv("HOME", racine);
    qputenv("XDG_DATA_HOME", racine + "/.local/share");
    qputenv("XDG_CONFIG_HOME", racine + "/.config");
    qputenv("XDG_CACHE_HOME", racine + "/.cache");
    qputenv("XDG_STATE_HOME", racine + "/.local/state");
}

void ouvreurSansBureau(QProcessEnvironment &env, const QString &dossier)
{
    for (const char *nom :
         {"DISPLAY", "WAYLAND_DISPLAY", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
          "MATE_DESKTOP_SESSION_ID", "LXQT_SESSION_CONFIG", "DESKTOP"})
        env.remove(QString::fromLatin1(nom));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("X-Generic"));
    const QString racine = dossier + QStringLiteral("/ouvreur");
    ecrireFichier(racine + QStringLiteral("/mailcap"), {});
    QDir().mkpath(racine + QStringLiteral("/donnees"));
    QDir().mkpath(racine + QStringLiteral("/config"));
    env.insert(QStringLiteral("MAILCAPS"), racine + QStringLiteral("/mailcap"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), racine + QStringLiteral("/donnees"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), racine + QStringLiteral("/config"));
}

void ecrirePolices(const QString &chemin, const QString &cache)
{
    // The system's cache is read where it is still good; the private one takes the rest.
    ecrireFichier(chemin,
                  QStringLiteral("<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                 "<fontconfig>\n"
                                 "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                                 "  <dir>/usr/share/fonts/truetype/jetbrains-mono</dir>\n"
                                 "  <dir>/usr/share/fonts/truetype/firacode</dir>\n"
                                 "  <dir>/usr/share/fonts/truetype/material-design-icons-iconfont</dir>\n"
                                 "  <cachedir>%1</cachedir>\n"
                                 "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                                 "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                                 "</fontconfig>\n")
                      .arg(cache)
                      .toUtf8());
}

namespace {

// The speech daemon serving `dossier` and its output modules, zombies left out.
QList<pid_t> speechdSous(const QByteArray &dossier)
{
    QList<pid_t> trouves;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool nombre = false;
        const int n = pid.toInt(&nombre);
        if (!nombre)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray ligne = f.readAll();
        const bool demon = ligne.startsWith("/usr/bin/speech-dispatcher") && ligne.contains(QByteArray("--socket-path", 14) + dossier);
        const bool module = ligne.startsWith("/usr/lib/speech-dispatcher-modules/") && ligne.contains(dossier);
        if (!demon && !module)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        const QByteArray etat = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        const qsizetype fin = etat.lastIndexOf(')');
        if (fin < 0 || etat.mid(fin + 2, 1) != "Z")
            trouves.append(n);
    }
    return trouves;
}

} // namespace

void arreterSpeechdSous(const QString &dossier, bool retardataires)
{
    if (dossier.isEmpty())
        return;
    const QByteArray racine = QDir::cleanPath(dossier).toLocal8Bit() + '/';
    // Terminated, not killed: the daemon ends its output modules on the way out. One spawned as the
    // cockpit went shows up a moment later, so two looks in a row must find nothing; one stuck on a
    // module ignores the request and is killed after three seconds.
    QElapsedTimer t;
    t.start();
    QList<pid_t> avertis;
    for (int vides = 0; vides < 2 && t.elapsed() < 3000;) {
        const QList<pid_t> vivants = speechdSous(racine);
        if (vivants.isEmpty() && avertis.isEmpty() && !retardataires)
            return;
        vides = vivants.isEmpty() ? vides + 1 : 0;
        for (pid_t p : vivants)
            if (!avertis.contains(p) && ::kill(p, SIGTERM) == 0)
                avertis.append(p);
        QThread::msleep(vivants.isEmpty() ? 100 : 20);
    }
    for (pid_t p : speechdSous(racine))
        ::kill(p, SIGKILL);
}

void arreterSpeechdOrphelins()
{
    const QString temp = QDir::cleanPath(QDir::tempPath()) + u'/';
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool nombre = false;
        const int n = pid.toInt(&nombre);
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!nombre || !f.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> args = f.readAll().split('\0');
        if (args.value(0) != "/usr/bin/speech-dispatcher")
            continue;
        const qsizetype i = args.indexOf("--socket-path");
        const QString socket = QString::fromLocal8Bit(args.value(i + 1));
        if (i < 0 || !socket.startsWith(temp))
            continue;
        // The test home is the first folder under the temporary one.
        const QString home = temp + socket.mid(temp.size()).section(u'/', 0, 0);
        if (home.section(u'/', -1).startsWith(QLatin1String("wx-")) && !QFileInfo::exists(home))
            ::kill(n, SIGKILL);
    }
}

void ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(octets) != octets.size())
        ADD_FAILURE() << "cannot write " << chemin.toStdString();
}

void git(const QString &dossier, const QStringList &arguments)
{
    QProcess p;
    p.setWorkingDirectory(dossier);
    p.start(QStringLiteral("git"), arguments);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        ADD_FAILURE() << "git " << arguments.join(u' ').toStdString() << " failed in " << dossier.toStdString();
}

void depotGit(const QString &dossier, const QList<QPair<QString, QByteArray>> &fichiers)
{
    QDir().mkpath(dossier);
    git(dossier, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    git(dossier, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("U")});
    git(dossier, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("u@x")});
    for (const auto &[chemin, octets] : fichiers)
        ecrireFichier(dossier + u'/' + chemin, octets);
    git(dossier, {QStringLiteral("add"), QStringLiteral("-A")});
    git(dossier, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("c")});
}

QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ecranReel(const QString &nom)
{
    QFile f(fixture(QStringLiteral("terminals/ecrans/") + nom + QStringLiteral(".txt")));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << nom.toStdString();
    return QString::fromUtf8(f.readAll());
}

QList<QByteArray> lignesFinies(const QString &chemin)
{
    const QByteArray octets = lireFichier(chemin);
    QList<QByteArray> lignes = octets.left(octets.lastIndexOf('\n') + 1).split('\n');
    lignes.removeLast();
    return lignes;
}

} // namespace wxtest
