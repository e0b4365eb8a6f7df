#include "forge/GroupePids.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size() && f.flush();
}

// The folder of our own group in the hierarchy that carries pids: v1 where a hierarchy names
// it, else the unified one. Found from /proc/self/cgroup and where each hierarchy is mounted.
QString notreGroupe()
{
    QString v1, v2;
    bool v2Vu = false;
    for (const QByteArray &ligne : lire(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> champs = ligne.split(':');
        if (champs.size() < 3)
            continue;
        const QByteArray chemin = ligne.mid(champs[0].size() + champs[1].size() + 2);
        if (champs[1].split(',').contains("pids"))
            v1 = QString::fromUtf8(chemin);
        else if (champs[0] == "0" && champs[1].isEmpty()) {
            v2 = QString::fromUtf8(chemin);
            v2Vu = true;
        }
    }
    // mountinfo: id parent maj:min root point options… - type source super-options
    for (const QByteArray &ligne : lire(QStringLiteral("/proc/self/mountinfo")).split('\n')) {
        const QList<QByteArray> champs = ligne.split(' ');
        const qsizetype tiret = champs.indexOf("-");
        if (tiret < 0 || tiret + 3 >= champs.size() || champs.size() < 5)
            continue;
        const QByteArray type = champs[tiret + 1];
        const QString racine = QString::fromUtf8(champs[3]);
        const QString point = QString::fromUtf8(champs[4]);
        const auto sous = [&](const QString &chemin) -> QString {
            if (!chemin.startsWith(racine))
                return {};
            return QDir::cleanPath(point + u'/' + chemin.mid(racine == u"/" ? 0 : racine.size()));
        };
        if (!v1.isEmpty() && type == "cgroup" && champs[tiret + 3].split(',').contains("pids"))
            return sous(v1);
        if (v1.isEmpty() && v2Vu && type == "cgroup2")
            return sous(v2);
    }
    return {};
}

// A group whose last processes are still being reaped cannot go yet: try again a little later.
void retirer(const QString &dossier, int essais)
{
    if (::rmdir(QFile::encodeName(dossier).constData()) == 0 || errno == ENOENT || essais <= 0)
        return;
    if (QCoreApplication::instance())
        QTimer::singleShot(200, QCoreApplication::instance(), [dossier, essais] { retirer(dossier, essais - 1); });
}

// Groups left by a cockpit that ended before their last processes were reaped.
void balayer(const QString &parent)
{
    const QStringList noms =
        QDir(parent).entryList({QStringLiteral("wexmoor-bac-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &nom : noms) {
        const QStringList parts = nom.split(u'-');
        bool ok = false;
        const pid_t pid = parts.size() == 4 ? pid_t(parts.at(2).toInt(&ok)) : 0;
        if (ok && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::rmdir(QFile::encodeName(QDir(parent).filePath(nom)).constData());
    }
}

} // namespace

std::unique_ptr<GroupePids> GroupePids::creer(int maximum)
{
    const QString parent = notreGroupe();
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return nullptr;
    balayer(parent);
    static QAtomicInteger<quint32> compteur;
    const QString dossier = QDir(parent).filePath(
        QStringLiteral("wexmoor-bac-%1-%2").arg(::getpid()).arg(compteur.fetchAndAddRelaxed(1)));
    if (::mkdir(QFile::encodeName(dossier).constData(), 0755) != 0)
        return nullptr;
    std::unique_ptr<GroupePids> g(new GroupePids(dossier));
    // A v2 group without the controller has no pids.max: no use to us.
    if (!ecrire(QDir(dossier).filePath(QStringLiteral("pids.max")), QByteArray::number(maximum)))
        return nullptr;
    return g;
}

GroupePids::~GroupePids()
{
    retirer(m_dossier, 25);
}

QByteArray GroupePids::procs() const
{
    return QFile::encodeName(QDir(m_dossier).filePath(QStringLiteral("cgroup.procs")));
}

bool GroupePids::plein() const
{
    for (const QByteArray &ligne : lire(QDir(m_dossier).filePath(QStringLiteral("pids.events"))).split('\n'))
        if (ligne.startsWith("max "))
            return ligne.mid(4).trimmed().toLongLong() > 0;
    return false;
}
