#include "forge/GroupeBac.h"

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

// A counter of a flat keyed file ("max 3", "oom_kill 1"); 0 when absent.
qint64 compteur(const QString &fichier, const QByteArray &cle)
{
    for (const QByteArray &ligne : lire(fichier).split('\n'))
        if (ligne.startsWith(cle + ' '))
            return ligne.mid(cle.size() + 1).trimmed().toLongLong();
    return 0;
}

// Our own group's folder in the hierarchy that carries `controleur`: the v1 hierarchy that
// names it, else the unified one. Found from /proc/self/cgroup and where each hierarchy is
// mounted; `v2` says which it was.
QString notreGroupe(const QByteArray &controleur, bool *v2)
{
    QString v1, unifie;
    bool unifieVu = false;
    for (const QByteArray &ligne : lire(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        const QList<QByteArray> champs = ligne.split(':');
        if (champs.size() < 3)
            continue;
        const QByteArray chemin = ligne.mid(champs[0].size() + champs[1].size() + 2);
        if (champs[1].split(',').contains(controleur))
            v1 = QString::fromUtf8(chemin);
        else if (champs[0] == "0" && champs[1].isEmpty()) {
            unifie = QString::fromUtf8(chemin);
            unifieVu = true;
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
        if (!v1.isEmpty() && type == "cgroup" && champs[tiret + 3].split(',').contains(controleur)) {
            *v2 = false;
            return sous(v1);
        }
        if (v1.isEmpty() && unifieVu && type == "cgroup2") {
            *v2 = true;
            return sous(unifie);
        }
    }
    return {};
}

// A group whose last processes are still being reaped cannot go yet: try again a little later.
void retirer(const QString &dossier, int essais)
{
    if (dossier.isEmpty() || ::rmdir(QFile::encodeName(dossier).constData()) == 0 || errno == ENOENT ||
        essais <= 0)
        return;
    if (QCoreApplication::instance())
        QTimer::singleShot(200, QCoreApplication::instance(),
                           [dossier, essais] { retirer(dossier, essais - 1); });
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

// A new child of our group in that hierarchy; empty when none can be made.
QString nouveau(const QString &parent, const QString &nom)
{
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return {};
    balayer(parent);
    const QString dossier = QDir(parent).filePath(nom);
    if (::mkdir(QFile::encodeName(dossier).constData(), 0755) != 0 && errno != EEXIST)
        return {};
    return dossier;
}

} // namespace

std::unique_ptr<GroupeBac> GroupeBac::creer(int processus, qint64 memoire)
{
    static QAtomicInteger<quint32> rang;
    const QString nom = QStringLiteral("wexmoor-bac-%1-%2").arg(::getpid()).arg(rang.fetchAndAddRelaxed(1));
    std::unique_ptr<GroupeBac> g(new GroupeBac);

    bool pidsV2 = false, memoireV2 = false;
    const QString parentPids = notreGroupe("pids", &pidsV2);
    const QString parentMemoire = notreGroupe("memory", &memoireV2);
    // In v2 a child sees a controller only once its parent hands it down; a parent that holds
    // processes of its own cannot, and then the child has no such files.
    if (pidsV2 && !parentPids.isEmpty())
        ecrire(QDir(parentPids).filePath(QStringLiteral("cgroup.subtree_control")), "+pids +memory");

    if (const QString d = nouveau(parentPids, nom); !d.isEmpty()) {
        if (ecrire(QDir(d).filePath(QStringLiteral("pids.max")), QByteArray::number(processus)))
            g->m_pids = d;
        else if (!(memoireV2 && parentMemoire == parentPids))
            ::rmdir(QFile::encodeName(d).constData());
    }
    if (memoire > 0) {
        if (const QString d = nouveau(parentMemoire, nom); !d.isEmpty()) {
            // Swap counted too, or the run would spill past its bound onto the disk.
            const bool ecrit = memoireV2 ? ecrire(QDir(d).filePath(QStringLiteral("memory.max")),
                                                  QByteArray::number(memoire))
                                         : ecrire(QDir(d).filePath(QStringLiteral("memory.limit_in_bytes")),
                                                  QByteArray::number(memoire));
            if (ecrit) {
                if (memoireV2)
                    ecrire(QDir(d).filePath(QStringLiteral("memory.swap.max")), "0");
                else
                    ecrire(QDir(d).filePath(QStringLiteral("memory.memsw.limit_in_bytes")),
                           QByteArray::number(memoire));
                g->m_memoire = d;
                g->m_v2 = memoireV2;
            } else if (d != g->m_pids) {
                ::rmdir(QFile::encodeName(d).constData());
            }
        }
    }
    if (g->m_pids.isEmpty() && g->m_memoire.isEmpty()) {
        if (pidsV2 && !parentPids.isEmpty())
            ::rmdir(QFile::encodeName(QDir(parentPids).filePath(nom)).constData());
        return nullptr;
    }
    return g;
}

GroupeBac::~GroupeBac()
{
    retirer(m_pids, 25);
    if (m_memoire != m_pids)
        retirer(m_memoire, 25);
}

QList<QByteArray> GroupeBac::procs() const
{
    QList<QByteArray> fichiers;
    for (const QString &d : {m_pids, m_memoire})
        if (!d.isEmpty() &&
            !fichiers.contains(QFile::encodeName(QDir(d).filePath(QStringLiteral("cgroup.procs")))))
            fichiers << QFile::encodeName(QDir(d).filePath(QStringLiteral("cgroup.procs")));
    return fichiers;
}

bool GroupeBac::plein() const
{
    return !m_pids.isEmpty() && compteur(QDir(m_pids).filePath(QStringLiteral("pids.events")), "max") > 0;
}

qint64 GroupeBac::tues() const
{
    if (m_memoire.isEmpty())
        return 0;
    if (m_v2)
        return compteur(QDir(m_memoire).filePath(QStringLiteral("memory.events")), "oom_kill");
    return compteur(QDir(m_memoire).filePath(QStringLiteral("memory.oom_control")), "oom_kill");
}
