#include "kit/ssh/ListeDistante.h"

#include "kit/ssh/DossierDistant.h"

#include <QCollator>
#include <algorithm>

namespace ListeDistante {

QString commande(const std::optional<QString> &dossier)
{
    return QStringLiteral("cd ") + DossierDistant::expressionOuMaison(dossier) +
           QStringLiteral(" 2>&1 && pwd -P && LC_ALL=C ls -lAnp 2>/dev/null");
}

std::optional<DossierLu> lire(const QString &sortie)
{
    const QStringList morceaux = sortie.split(u'\n');
    if (!morceaux.first().startsWith(u'/'))
        return std::nullopt;
    DossierLu lu{.chemin = morceaux.first(), .entrees = {}};
    for (qsizetype i = 1; i < morceaux.size(); ++i) {
        if (auto e = entree(morceaux.at(i)))
            lu.entrees.append(std::move(*e));
    }
    lu.entrees = trier(std::move(lu.entrees));
    return lu;
}

std::optional<EntreeDistante> entree(const QString &ligne)
{
    // Eight fields separated by runs of spaces; the ninth is the rest, so a name keeps
    // its inner spaces.
    QStringList champs;
    qsizetype i = 0;
    const qsizetype n = ligne.size();
    while (champs.size() < 8) {
        while (i < n && ligne.at(i) == u' ')
            ++i;
        if (i >= n)
            return std::nullopt;
        const qsizetype debut = i;
        while (i < n && ligne.at(i) != u' ')
            ++i;
        champs.append(ligne.mid(debut, i - debut));
    }
    if (i >= n)
        return std::nullopt;
    QString nom = ligne.mid(i + 1);

    const QString &mode = champs.at(0);
    if (mode.size() < 10)
        return std::nullopt;
    const QChar type = mode.at(0);
    if (type != u'-' && type != u'd' && type != u'l')
        return std::nullopt;
    bool ok = false;
    const qint64 taille = champs.at(4).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;

    const bool lien = type == u'l';
    if (lien) {
        const qsizetype fleche = nom.indexOf(QStringLiteral(" -> "));
        if (fleche >= 0)
            nom.truncate(fleche);
    }
    bool dossier = type == u'd';
    if (nom.endsWith(u'/')) {
        nom.chop(1);
        dossier = true;
    }
    if (nom.isEmpty() || nom == u"." || nom == u"..")
        return std::nullopt;

    return EntreeDistante{
        .nom = nom,
        .dossier = dossier,
        .lien = lien,
        .octets = dossier ? std::nullopt : std::optional<qint64>(taille),
        .modifie = champs.at(5) + u' ' + champs.at(6) + u' ' + champs.at(7),
    };
}

QList<EntreeDistante> trier(QList<EntreeDistante> entrees)
{
    QCollator collateur; // the user's locale
    collateur.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entrees.begin(), entrees.end(), [&](const EntreeDistante &a, const EntreeDistante &b) {
        if (a.dossier != b.dossier)
            return a.dossier;
        if (a.cache() != b.cache())
            return !a.cache();
        return collateur.compare(a.nom, b.nom) < 0;
    });
    return entrees;
}

std::optional<QString> parent(const QString &chemin)
{
    QString texte = chemin;
    while (texte.size() > 1 && texte.endsWith(u'/'))
        texte.chop(1);
    if (texte.size() <= 1)
        return std::nullopt;
    const qsizetype barre = texte.lastIndexOf(u'/');
    if (barre < 0)
        return std::nullopt;
    if (barre == 0)
        return QStringLiteral("/");
    return texte.left(barre);
}

QString joindre(const QString &dossier, const QString &nom)
{
    return dossier.endsWith(u'/') ? dossier + nom : dossier + u'/' + nom;
}

} // namespace ListeDistante
