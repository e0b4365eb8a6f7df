#include "scenes/DossiersScene.h"

#include "scenes/SceneWorkspace.h"

namespace DossiersScene {

namespace {

QString sansBlancsHorizontaux(const QString &texte)
{
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && (texte[debut] == u' ' || texte[debut] == u'\t'))
        ++debut;
    while (fin > debut && (texte[fin - 1] == u' ' || texte[fin - 1] == u'\t'))
        --fin;
    return texte.mid(debut, fin - debut);
}

QString joindre(const QString &base, const QString &nom)
{
    return base.endsWith(u'/') ? base + nom : base + u'/' + nom;
}

QString parent(const QString &chemin)
{
    const qsizetype barre = chemin.lastIndexOf(u'/');
    if (barre < 0)
        return QString();
    return barre == 0 ? QStringLiteral("/") : chemin.left(barre);
}

} // namespace

QStringList candidats(const QString &dit, const QString &base, const QString &home)
{
    const QString nom = sansBlancsHorizontaux(dit);
    if (nom.isEmpty())
        return {};
    if (nom.startsWith(u'/') || nom.startsWith(u'~'))
        return {SceneWorkspace::normaliserDossier(nom)};
    const QString baseNormale = SceneWorkspace::normaliserDossier(base);
    const QString maison = SceneWorkspace::normaliserDossier(home);
    QStringList bases{baseNormale, parent(baseNormale), maison};
    for (const char *standard : {"Documents", "Developer", "Desktop", "Projects", "Code", "dev", "src"})
        bases.append(joindre(maison, QString::fromLatin1(standard)));
    QStringList resultat;
    for (const QString &b : std::as_const(bases)) {
        const QString chemin = joindre(b, nom);
        if (!resultat.contains(chemin))
            resultat.append(chemin);
    }
    return resultat;
}

} // namespace DossiersScene
