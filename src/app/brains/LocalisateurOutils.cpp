#include "brains/LocalisateurOutils.h"

#include "kit/agents/RechercheOutil.h"
#include "shell/ContexteLancement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace LocalisateurOutils {

namespace {

bool executable(const QByteArray &chemin)
{
    // A directory passes the execute test too; only a file the user may run counts.
    struct stat st {};
    return ::stat(chemin.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(chemin.constData(), X_OK) == 0;
}

// The candidates spelled out for one home folder, kept while that folder stays the same.
struct Depliage {
    QStringList candidats;
    std::string home;
    QList<QByteArray> chemins;
};

} // namespace

QString racineSysteme()
{
    return ContexteLancement::runningUnderTests() ? QDir::homePath() : QString();
}

std::optional<QString> premier(const QStringList &candidats)
{
    static QMutex verrou;
    static QList<Depliage> cache;
    const char *home = ::getenv("HOME");
    const char *homeLu = home ? home : "";
    QList<QByteArray> chemins;
    {
        QMutexLocker garde(&verrou);
        // A tool's catalogue entry is the same shared list each time: comparing it is cheap.
        auto it = std::find_if(cache.begin(), cache.end(), [&](const Depliage &d) { return d.candidats == candidats; });
        if (it == cache.end() || it->home != homeLu) {
            const QString accueil = QDir::homePath();
            const QString racine = racineSysteme();
            Depliage d{candidats, homeLu, {}};
            for (const QString &c : candidats)
                d.chemins.append(QFile::encodeName(c.startsWith(u'~') ? accueil + c.mid(1) : racine + c));
            if (it == cache.end())
                it = cache.insert(cache.end(), d);
            else
                *it = d;
        }
        chemins = it->chemins;
    }
    for (const QByteArray &c : chemins)
        if (executable(c))
            return QFile::decodeName(c);
    // Installed elsewhere on the user's search path (an npm prefix of their own, ~/bin), as
    // the terminals find it: the same tool must not be there for one and absent for the other.
    if (candidats.isEmpty())
        return std::nullopt;
    return surLeChemin(QFileInfo(candidats.first()).fileName());
}

std::optional<QString> surLeChemin(const QString &nom)
{
    QStringList dossiers = RechercheOutil::dossiersPath() + RechercheOutil::dossiersConnexion();
    // Under the test harness only the test's own home counts, as for the fixed places.
    if (const QString racine = racineSysteme(); !racine.isEmpty()) {
        const QString dedans = QDir::cleanPath(racine) + u'/';
        dossiers.removeIf([&](const QString &d) { return !(QDir::cleanPath(d) + u'/').startsWith(dedans); });
    }
    return RechercheOutil::dansDossiers(nom, dossiers);
}

} // namespace LocalisateurOutils
