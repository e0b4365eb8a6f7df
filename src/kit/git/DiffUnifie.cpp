#include "kit/git/DiffUnifie.h"

#include "kit/git/DecitageGit.h"
#include "kit/texte/Pliage.h"

#include <limits>

namespace DiffUnifie {

namespace {

// Line numbers from a header too large for 64 bits stop at the largest value instead of
// wrapping into negatives.
qint64 suivant(qint64 n)
{
    return n == std::numeric_limits<qint64>::max() ? n : n + 1;
}

qint64 precedent(qint64 n)
{
    return n == std::numeric_limits<qint64>::min() ? n : n - 1;
}

struct Lecteur {
    QList<FichierDiff> fichiers;
    std::optional<FichierDiff> fichier;
    std::optional<HunkDiff> hunk;
    qint64 prochainAncien = 0;
    qint64 prochainNouveau = 0;
    qint64 resteAncien = 0;
    qint64 resteNouveau = 0;

    bool corpsAttendu() const { return __int128(resteAncien) + __int128(resteNouveau) > 0; }

    void fermerHunk()
    {
        if (hunk && fichier)
            fichier->hunks.append(std::move(*hunk));
        hunk.reset();
    }

    void fermerFichier()
    {
        fermerHunk();
        if (fichier)
            fichiers.append(std::move(*fichier));
        fichier.reset();
    }

    // True when the line was a line of the hunk's body.
    bool corps(const QString &ligne)
    {
        if (ligne.startsWith(u'\\'))
            return true; // "\ No newline at end of file"
        if (ligne.startsWith(u'+')) {
            hunk->lignes.append({.genre = GenreLigneDiff::ajout,
                                 .ancien = std::nullopt,
                                 .nouveau = prochainNouveau,
                                 .texte = ligne.mid(1)});
            prochainNouveau = suivant(prochainNouveau);
            resteNouveau = precedent(resteNouveau);
            return true;
        }
        if (ligne.startsWith(u'-')) {
            hunk->lignes.append({.genre = GenreLigneDiff::retrait,
                                 .ancien = prochainAncien,
                                 .nouveau = std::nullopt,
                                 .texte = ligne.mid(1)});
            prochainAncien = suivant(prochainAncien);
            resteAncien = precedent(resteAncien);
            return true;
        }
        if (ligne.isEmpty() || ligne.startsWith(u' ')) {
            hunk->lignes.append({.genre = GenreLigneDiff::contexte,
                                 .ancien = prochainAncien,
                                 .nouveau = prochainNouveau,
                                 .texte = ligne.mid(1)});
            prochainAncien = suivant(prochainAncien);
            prochainNouveau = suivant(prochainNouveau);
            resteAncien = precedent(resteAncien);
            resteNouveau = precedent(resteNouveau);
            return true;
        }
        fermerHunk();
        resteAncien = resteNouveau = 0;
        return false;
    }

    void entete(const QString &ligne)
    {
        FichierDiff &f = *fichier;
        if (ligne.startsWith(QStringLiteral("new file mode"))) {
            f.genre = GenreFichierDiff::cree;
        } else if (ligne.startsWith(QStringLiteral("deleted file mode"))) {
            f.genre = GenreFichierDiff::supprime;
        } else if (ligne.startsWith(QStringLiteral("rename from "))) {
            f.ancien = ligne.mid(12);
            f.genre = GenreFichierDiff::renomme;
        } else if (ligne.startsWith(QStringLiteral("rename to "))) {
            f.nouveau = ligne.mid(10);
            f.genre = GenreFichierDiff::renomme;
        } else if (ligne.startsWith(QStringLiteral("Binary files ")) ||
                   ligne.startsWith(QStringLiteral("GIT binary patch"))) {
            f.genre = GenreFichierDiff::binaire;
        } else if (ligne.startsWith(QStringLiteral("--- "))) {
            const QString chemin = deprefixer(ligne.mid(4));
            if (chemin.isEmpty())
                f.genre = GenreFichierDiff::cree;
            else
                f.ancien = chemin;
        } else if (ligne.startsWith(QStringLiteral("+++ "))) {
            const QString chemin = deprefixer(ligne.mid(4));
            if (chemin.isEmpty())
                f.genre = GenreFichierDiff::supprime;
            else
                f.nouveau = chemin;
        } else if (ligne.startsWith(QStringLiteral("@@"))) {
            fermerHunk();
            resteAncien = resteNouveau = 0;
            const auto e = enteteHunk(ligne);
            if (!e)
                return;
            HunkDiff h{.ancienDebut = e->ancienDebut,
                       .ancienCompte = e->ancienCompte,
                       .nouveauDebut = e->nouveauDebut,
                       .nouveauCompte = e->nouveauCompte,
                       .section = e->section,
                       .lignes = {}};
            if (__int128(e->ancienCompte) + __int128(e->nouveauCompte) == 0) {
                f.hunks.append(std::move(h));
                return;
            }
            hunk = std::move(h);
            prochainAncien = e->ancienDebut;
            prochainNouveau = e->nouveauDebut;
            resteAncien = e->ancienCompte;
            resteNouveau = e->nouveauCompte;
        }
    }

    void ligne(const QString &ligne)
    {
        if (hunk && corpsAttendu() && corps(ligne))
            return;
        if (ligne.startsWith(QStringLiteral("diff --git "))) {
            fermerFichier();
            const auto [ancien, nouveau] = cheminsEnTete(ligne.mid(11));
            fichier = FichierDiff{
                .ancien = ancien, .nouveau = nouveau, .genre = GenreFichierDiff::modifie, .hunks = {}};
            resteAncien = resteNouveau = 0;
            return;
        }
        if (!fichier)
            return;
        entete(ligne);
    }
};

std::optional<qint64> entier(const QString &texte)
{
    bool ok = false;
    const qint64 v = texte.toLongLong(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

} // namespace

QList<FichierDiff> lire(const QString &texte)
{
    Lecteur lecteur;
    for (const QString &ligne : texte.split(u'\n'))
        lecteur.ligne(ligne);
    lecteur.fermerFichier();
    return lecteur.fichiers;
}

std::optional<FichierDiff> lireUn(const QString &texte)
{
    const auto fichiers = lire(texte);
    if (fichiers.isEmpty())
        return std::nullopt;
    return fichiers.first();
}

std::pair<QString, QString> cheminsEnTete(const QString &reste)
{
    const qsizetype b = reste.lastIndexOf(QStringLiteral(" b/"));
    if (b >= 0)
        return {deprefixer(reste.left(b)), reste.mid(b + 3)};
    // Git quotes both paths when either holds unusual bytes; then they are separate words.
    const QStringList morceaux = reste.split(u' ', Qt::SkipEmptyParts);
    if (morceaux.size() >= 2)
        return {deprefixer(morceaux.at(0)), deprefixer(morceaux.at(1))};
    const QString seul = deprefixer(reste);
    return {seul, seul};
}

QString deprefixer(const QString &chemin)
{
    QString texte = Pliage::rognerEspaces(chemin);
    if (texte.size() > 1 && texte.startsWith(u'"') && texte.endsWith(u'"'))
        texte = DecitageGit::deciter(texte);
    if (texte == u"/dev/null" || texte == u"a/dev/null" || texte == u"b/dev/null")
        return QString();
    if (texte.startsWith(u"a/") || texte.startsWith(u"b/"))
        return texte.mid(2);
    return texte;
}

std::optional<EnteteHunk> enteteHunk(const QString &ligne)
{
    if (!ligne.startsWith(QStringLiteral("@@ ")))
        return std::nullopt;
    const qsizetype fin = ligne.indexOf(QStringLiteral(" @@"), 3);
    if (fin < 0)
        return std::nullopt;
    const QStringList plages = ligne.mid(3, fin - 3).split(u' ', Qt::SkipEmptyParts);
    if (plages.size() < 2)
        return std::nullopt;
    const auto ancienne = plage(plages.at(0), u'-');
    const auto nouvelle = plage(plages.at(1), u'+');
    if (!ancienne || !nouvelle)
        return std::nullopt;
    return EnteteHunk{.ancienDebut = ancienne->debut,
                      .ancienCompte = ancienne->compte,
                      .nouveauDebut = nouvelle->debut,
                      .nouveauCompte = nouvelle->compte,
                      .section = Pliage::rognerEspaces(ligne.mid(fin + 3))};
}

std::optional<Plage> plage(const QString &jeton, QChar signe)
{
    if (jeton.isEmpty() || jeton.at(0) != signe)
        return std::nullopt;
    const QStringList morceaux = jeton.mid(1).split(u',', Qt::SkipEmptyParts);
    if (morceaux.isEmpty())
        return std::nullopt;
    const auto debut = entier(morceaux.at(0));
    if (!debut)
        return std::nullopt;
    const auto compte = morceaux.size() > 1 ? entier(morceaux.at(1)) : std::nullopt;
    return Plage{.debut = *debut, .compte = compte.value_or(1)};
}

} // namespace DiffUnifie
