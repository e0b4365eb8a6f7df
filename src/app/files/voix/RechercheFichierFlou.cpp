#include "files/voix/RechercheFichierFlou.h"

#include "kit/texte/Graphemes.h"
#include "kit/texte/Pliage.h"

namespace RechercheFichierFlou {

QString replier(const QString &texte)
{
    const QString plie = Pliage::plier(texte.toLower());
    // By code point: a letter outside the basic plane is two UTF-16 units, neither a letter alone.
    QString r;
    r.reserve(plie.size());
    for (const char32_t c : plie.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            r.append(QStringView(QChar::fromUcs4(c)));
    }
    return r;
}

int score(const QString &chemin, const QString &requete)
{
    if (requete.isEmpty())
        return 0;
    const QStringList parts = chemin.split(u'/', Qt::SkipEmptyParts);
    const QString dernier = parts.isEmpty() ? QString() : parts.last();
    const qsizetype point = dernier.lastIndexOf(u'.');
    const QString nom = replier(dernier);
    const QString base = replier(point > 0 ? dernier.left(point) : dernier);
    if (nom.isEmpty())
        return 0;
    if (base == requete)
        return 4;
    if (nom == requete)
        return 3;
    if (base.startsWith(requete) || nom.startsWith(requete))
        return 2;
    if (base.contains(requete) || nom.contains(requete))
        return 1;
    return 0;
}

std::optional<QString> trouver(const QString &requete, const QStringList &chemins)
{
    const QString q = replier(requete);
    if (Graphemes::compter(q) < 3)
        return std::nullopt;
    std::optional<QString> meilleur;
    int meilleurScore = 0;
    for (const QString &c : chemins) {
        const int s = score(c, q);
        if (s > meilleurScore) {
            meilleurScore = s;
            meilleur = c;
        }
    }
    return meilleur;
}

} // namespace RechercheFichierFlou
