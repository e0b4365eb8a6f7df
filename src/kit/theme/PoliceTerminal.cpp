#include "kit/theme/PoliceTerminal.h"

#include "kit/theme/DepliagePolice.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QStandardPaths>

#include <future>
#include <mutex>
#include <system_error>

Q_LOGGING_CATEGORY(lcPolices, "wx.theme.polices", QtWarningMsg)

namespace PoliceTerminal {

namespace {

const QString dossier = QStringLiteral(":/kit/theme/polices/");

// The free builds shipped with the kit: same designs, their own family names.
QString familleLivree(PoliceMono p)
{
    return p == PoliceMono::maple ? QStringLiteral("Maple Mono") : QStringLiteral("Iosevka");
}

QStringList fichiersLivres()
{
    QStringList fichiers;
    for (const QString &base : {QStringLiteral("Iosevka"), QStringLiteral("MapleMono")})
        for (const QString &graisse : PolicesMono::graisses())
            fichiers << dossier + base + u'-' + graisse + QStringLiteral(".woff2");
    // A face's own files, when they are added to the resources, under their catalogue names.
    for (const PoliceMono p : PolicesMono::tous())
        for (const QString &graisse : PolicesMono::graisses())
            for (const char *ext : {".ttf", ".otf", ".woff2"})
                fichiers << dossier + PolicesMono::fichier(p, graisse) + QLatin1String(ext);
    return fichiers;
}

QString familleSysteme()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

struct Livre {
    QString source;
    std::optional<QString> deplie;
};

// Each shipped file, with its plain unpacking in the cache folder when one could be made.
QList<Livre> preparerFichiers(const QString &cache)
{
    QList<Livre> livres;
    for (const QString &fichier : fichiersLivres()) {
        if (!QFile::exists(fichier))
            continue;
        livres.append({.source = fichier,
                       .deplie = fichier.endsWith(QStringLiteral(".woff2"))
                                     ? DepliagePolice::fichierDeplie(fichier, cache)
                                     : std::nullopt});
    }
    return livres;
}

std::once_flag preparation;
std::shared_future<QList<Livre>> preparee;

QString dossierCache()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/polices");
}

} // namespace

void preparer()
{
    std::call_once(preparation, [] {
        // Asked here, on the caller's thread, where the application's names are known.
        const QString cache = dossierCache();
        try {
            preparee = std::async(std::launch::async, preparerFichiers, cache).share();
        } catch (const std::system_error &) {
            // No thread to be had: the registration does the work itself.
            preparee = std::async(std::launch::deferred, preparerFichiers, cache).share();
        }
    });
}

void enregistrer()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        preparer();
        for (const Livre &l : preparee.get())
            if (DepliagePolice::enregistrer(l.source, l.deplie) < 0)
                qCWarning(lcPolices) << "police illisible" << l.source;
    });
}

QStringList familles(PoliceMono p)
{
    return {PolicesMono::famille(p), familleLivree(p)};
}

QString premiereDisponible(const QStringList &candidates)
{
    const QStringList connues = QFontDatabase::families();
    for (const QString &famille : candidates)
        if (connues.contains(famille, Qt::CaseInsensitive))
            return famille;
    return familleSysteme();
}

QString familleEnVigueur(PoliceMono p)
{
    // Views ask many times per frame: a face found once is kept, and only the system
    // fallback is looked up again (a face installed meanwhile then wins).
    static QMutex verrou;
    static QHash<int, QString> trouvees;
    {
        const QMutexLocker garde(&verrou);
        if (const auto it = trouvees.constFind(int(p)); it != trouvees.constEnd())
            return *it;
    }
    enregistrer();
    const QString famille = premiereDisponible(familles(p));
    if (famille != familleSysteme()) {
        const QMutexLocker garde(&verrou);
        trouvees.insert(int(p), famille);
    }
    return famille;
}

QFont police(PoliceMono p, qreal points)
{
    const QString famille = familleEnVigueur(p);
    QFont f(famille);
    f.setPointSizeF(points);
    f.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    f.setFixedPitch(true);
    f.setKerning(false);
    if (p == PoliceMono::iosevkaLarge && famille != PolicesMono::famille(p))
        f.setStretch(123);
    return f;
}

} // namespace PoliceTerminal
