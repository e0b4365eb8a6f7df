#include "app/door/CaptureCalcul.h"

#include "kit/texte/Pliage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace CaptureCalcul {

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
        return QString::number(std::max<qint64>(1, octets / 1024)) + QStringLiteral(" Ko");
    return QLocale(QLocale::French).toString(double(octets) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" Mo");
}

QString standardiser(const QString &chemin)
{
    const QString propre = QDir::cleanPath(QDir(QDir::rootPath()).absoluteFilePath(chemin));
    // The deepest folder that exists decides where the file really lands.
    QString existant = propre;
    QString reste;
    while (!existant.isEmpty() && existant != u"/" && !QFileInfo::exists(existant)) {
        const qsizetype coupe = existant.lastIndexOf(u'/');
        reste = existant.mid(coupe) + reste;
        existant = coupe <= 0 ? QStringLiteral("/") : existant.left(coupe);
    }
    const QString reel = QFileInfo(existant).canonicalFilePath();
    if (reel.isEmpty())
        return propre;
    return QDir::cleanPath(reel + reste);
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
