#include "forge/ForgeBac.h"

#include "brains/CLIRunner.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <algorithm>

#include <unistd.h>

namespace ForgeBac {

namespace {

// Parents before their children: a mount over a folder hides what was mounted inside it before.
QStringList parentsDabord(QStringList chemins)
{
    for (QString &c : chemins)
        c = QDir::cleanPath(c);
    chemins.removeDuplicates();
    std::stable_sort(chemins.begin(), chemins.end(),
                     [](const QString &a, const QString &b) { return a.count(u'/') < b.count(u'/'); });
    return chemins;
}

// /usr read-only and the root's links into it, as the host has them.
QStringList systeme(const Racine &racine)
{
    QStringList a{QStringLiteral("--ro-bind"), QStringLiteral("/usr"), QStringLiteral("/usr")};
    for (const Racine::Lien &l : racine.liens)
        a << QStringLiteral("--symlink") << l.cible << l.chemin;
    for (const QString &d : racine.dossiers)
        a << QStringLiteral("--ro-bind") << d << d;
    if (racine.ldSoCache)
        a << QStringLiteral("--ro-bind") << QStringLiteral("/etc/ld.so.cache") << QStringLiteral("/etc/ld.so.cache");
    return a;
}

} // namespace

Racine Racine::courante()
{
    Racine r;
    for (const char *nom : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        const QString chemin = QString::fromLatin1(nom);
        const QFileInfo info(chemin);
        if (info.isSymLink()) {
            // The link's own text (usr/bin), so the sandbox's root reads the same as ours.
            QByteArray cible(4096, '\0');
            const ssize_t n = ::readlink(nom, cible.data(), size_t(cible.size()));
            if (n > 0)
                r.liens.append({chemin, QFile::decodeName(cible.left(n))});
        } else if (info.isDir()) {
            r.dossiers.append(chemin);
        }
    }
    r.ldSoCache = QFileInfo::exists(QStringLiteral("/etc/ld.so.cache"));
    return r;
}

QStringList argumentsPython(const Racine &racine, const QString &chantierReel, const QString &python,
                            const QString &script, const LimitesBac &limites)
{
    QStringList a{QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent"), QStringLiteral("--new-session"),
                  QStringLiteral("--cap-drop"), QStringLiteral("ALL")};
    a += systeme(racine);
    a << QStringLiteral("--proc") << QStringLiteral("/proc") << QStringLiteral("--dev") << QStringLiteral("/dev")
      << QStringLiteral("--tmpfs") << QStringLiteral("/tmp") << QStringLiteral("--bind") << chantierReel << chantierReel
      // The sandbox's own root, where the mount points were made, is not for writing either.
      << QStringLiteral("--remount-ro") << QStringLiteral("/") << QStringLiteral("--chdir") << chantierReel << QStringLiteral("--clearenv") << QStringLiteral("--setenv")
      << QStringLiteral("PATH") << QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin") << QStringLiteral("--setenv")
      << QStringLiteral("PYTHONUNBUFFERED") << QStringLiteral("1") << QStringLiteral("--");
    a += limites.prefixe();
    a << python << script;
    return a;
}

QStringList argumentsAgent(const CadreAgent &cadre, const QStringList &argumentsOutil, const LimitesBac &limites)
{
    QStringList a{QStringLiteral("--unshare-all"), QStringLiteral("--share-net"), QStringLiteral("--die-with-parent"),
                  QStringLiteral("--new-session"), QStringLiteral("--cap-drop"),  QStringLiteral("ALL"),
                  QStringLiteral("--ro-bind"),     QStringLiteral("/"),           QStringLiteral("/"),
                  QStringLiteral("--proc"),        QStringLiteral("/proc"),       QStringLiteral("--dev"),
                  QStringLiteral("/dev")};
    // Empty folders first, parents before children; then what is let through, over them.
    QStringList caches{cadre.home, QStringLiteral("/tmp")};
    caches += cadre.caches;
    for (const QString &c : parentsDabord(caches))
        if (!c.isEmpty())
            a << QStringLiteral("--tmpfs") << c;
    struct Montage {
        QString option;
        QString chemin;
    };
    QList<Montage> montages;
    montages.append({QStringLiteral("--bind"), cadre.chantierReel});
    for (const QString &e : cadre.ecritures)
        montages.append({QStringLiteral("--bind"), e});
    if (!cadre.dossierOutil.isEmpty())
        montages.append({QStringLiteral("--ro-bind"), cadre.dossierOutil});
    std::stable_sort(montages.begin(), montages.end(),
                     [](const Montage &x, const Montage &y) { return x.chemin.count(u'/') < y.chemin.count(u'/'); });
    for (const Montage &m : montages)
        a << m.option << m.chemin << m.chemin;
    a << QStringLiteral("--chdir") << cadre.chantierReel << QStringLiteral("--");
    a += limites.prefixe();
    a << cadre.outil;
    a += argumentsOutil;
    return a;
}

QCoro::Task<std::expected<void, QString>> verifier(QString lanceur)
{
    static QMutex garde;
    static QSet<QString> repondu;
    {
        QMutexLocker verrou(&garde);
        if (repondu.contains(lanceur))
            co_return {};
    }
    const QFileInfo info(lanceur);
    if (!info.isFile() || !info.isExecutable())
        co_return std::unexpected(Lf(QStringLiteral("%@ introuvable"), lanceur));
    // The smallest sandbox of the same kind: what fails here would fail every run.
    QStringList essai{QStringLiteral("--unshare-all"), QStringLiteral("--die-with-parent")};
    essai += systeme(Racine::courante());
    essai << QStringLiteral("--");
    essai += LimitesBac::script().prefixe(); // no caps, no run
    essai << QStringLiteral("/usr/bin/true");
    const auto r = co_await CLIRunner::run(lanceur, essai, {}, 10);
    if (!r)
        co_return std::unexpected(r.error().description());
    if (r->timedOut || r->exitCode != 0 || r->parSignal) {
        const QString dit = QString::fromUtf8(r->stderrData).trimmed();
        co_return std::unexpected(dit.isEmpty() ? Lf(QStringLiteral("%@ a échoué (statut %lld)"), lanceur,
                                                     qint64(r->exitCode))
                                                : dit);
    }
    QMutexLocker verrou(&garde);
    repondu.insert(lanceur);
    co_return {};
}

} // namespace ForgeBac
