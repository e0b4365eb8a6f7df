#include "kit/fichiers/CheminStandard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <climits>
#include <cstdlib>

namespace CheminStandard {

QString standardiser(const QString &chemin)
{
    if (chemin.isEmpty())
        return chemin;
    QString texte = chemin;
    if (texte == u"~" || texte.startsWith(QLatin1String("~/")))
        texte = QDir::homePath() + texte.mid(1);
    const bool absolu = texte.startsWith(u'/');
    QStringList gardes;
    for (const QString &composant : texte.split(u'/', Qt::SkipEmptyParts)) {
        if (composant == u".")
            continue;
        if (absolu && composant == u"..") {
            if (!gardes.isEmpty())
                gardes.removeLast();
            continue;
        }
        gardes.append(composant);
    }
    if (absolu)
        return u'/' + gardes.join(u'/');
    // "./" alone still names the folder it is read from.
    return gardes.isEmpty() ? QStringLiteral(".") : gardes.join(u'/');
}

QString reel(const QString &chemin)
{
    QString courant = standardiser(chemin);
    if (!courant.startsWith(u'/') || courant == u"/")
        return courant;
    QStringList manquants;
    while (!courant.isEmpty()) {
        // lstat-like test: a dangling link still stands at its place.
        const QFileInfo info(courant);
        if (info.exists() || info.isSymLink()) {
            char tampon[PATH_MAX];
            QString base = courant;
            if (::realpath(QFile::encodeName(courant).constData(), tampon))
                base = QFile::decodeName(tampon);
            for (auto it = manquants.crbegin(); it != manquants.crend(); ++it)
                base = (base == u"/" ? base : base + u'/') + *it;
            return base;
        }
        const qsizetype barre = courant.lastIndexOf(u'/');
        manquants.append(courant.mid(barre + 1));
        courant = courant.left(barre);
        if (courant.isEmpty())
            break;
    }
    return standardiser(chemin);
}

} // namespace CheminStandard
