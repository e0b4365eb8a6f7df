#include "app/door/CaptureCalcul.h"

#include "kit/texte/Pliage.h"
#include "shell/Traduction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <climits>
#include <unistd.h>

namespace CaptureCalcul {

namespace {

// As many links as the system itself follows before it calls it a loop.
constexpr int liensMax = 40;

// Where a link points, a relative target read from the link's real folder, as the system
// reads it.
QString cibleDuLien(const QFileInfo &lien)
{
    const QByteArray nom = QFile::encodeName(lien.absoluteFilePath());
    char tampon[PATH_MAX];
    const ssize_t n = ::readlink(nom.constData(), tampon, sizeof tampon);
    if (n <= 0)
        return QString();
    const QString cible = QFile::decodeName(QByteArray(tampon, n));
    if (cible.startsWith(u'/'))
        return cible;
    return QFileInfo(lien.absolutePath()).canonicalFilePath() + u'/' + cible;
}

} // namespace

QString replier(const QString &nom)
{
    const QString plie = Pliage::plier(nom).toLower();
    QString slug;
    bool tiret = false;
    for (const QChar c : plie) {
        if (c.isLetterOrNumber()) {
            if (tiret && !slug.isEmpty())
                slug += u'-';
            tiret = false;
            slug += c;
        } else {
            tiret = true;
        }
    }
    return slug;
}

QString nomFichier(const QString &cible, const QDateTime &a)
{
    const QString slug = replier(cible);
    const QString date = QLocale::c().toString(a.toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    return QStringLiteral("capture-") + (slug.isEmpty() ? QString() : slug + u'-') + date + QStringLiteral(".png");
}

QString texteTaille(qint64 octets)
{
    if (octets < 1024 * 1024)
        return Lf(QStringLiteral("%lld Ko"), qlonglong(std::max<qint64>(1, octets / 1024)));
    return Lf(QStringLiteral("%.1f Mo"), double(octets) / (1024.0 * 1024.0));
}

QString standardiser(const QString &chemin)
{
    QString propre = QDir::cleanPath(QDir(QDir::rootPath()).absoluteFilePath(chemin));
    // Links are followed by hand, as far as a dangling one leads: the picture is written
    // where the last link points, and a loop leads nowhere.
    for (int lien = 0; lien < liensMax; ++lien) {
        // The deepest entry that exists, a dangling link included, decides where the file
        // really lands.
        QString existant = propre;
        QString reste;
        while (!existant.isEmpty() && existant != u"/" && !QFileInfo(existant).exists() &&
               !QFileInfo(existant).isSymLink()) {
            const qsizetype coupe = existant.lastIndexOf(u'/');
            reste = existant.mid(coupe) + reste;
            existant = coupe <= 0 ? QStringLiteral("/") : existant.left(coupe);
        }
        const QFileInfo info(existant);
        if (info.isSymLink() && !info.exists()) {
            const QString cible = cibleDuLien(info);
            if (cible.isEmpty())
                return QString();
            propre = QDir::cleanPath(cible + reste);
            continue;
        }
        const QString reel = info.canonicalFilePath();
        if (reel.isEmpty())
            return propre;
        return QDir::cleanPath(reel + reste);
    }
    return QString();
}

bool cheminAcceptable(const QString &destination, const QString &home, const QString &temporaire)
{
    if (destination.trimmed().isEmpty())
        return false;
    const QString dest = standardiser(destination);
    if (dest.contains(QStringLiteral("/../")))
        return false;
    for (const QString &racine : {home, temporaire}) {
        if (racine.trimmed().isEmpty())
            continue;
        QString r = standardiser(racine);
        if (r.isEmpty() || r == u"/")
            continue;
        if (dest == r)
            return true;
        if (!r.endsWith(u'/'))
            r += u'/';
        if (dest.startsWith(r))
            return true;
    }
    return false;
}

} // namespace CaptureCalcul
