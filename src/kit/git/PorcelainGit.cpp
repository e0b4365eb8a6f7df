#include "kit/git/PorcelainGit.h"

#include "kit/git/DecitageGit.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/DossierDistant.h"

namespace PorcelainGit {

QString commandeStatut(const std::optional<QString> &dossier)
{
    return QStringLiteral("cd ") + DossierDistant::expressionOuMaison(dossier) +
           QStringLiteral(" 2>/dev/null && git rev-parse --show-toplevel 2>/dev/null") +
           QStringLiteral(" && git status --porcelain 2>/dev/null");
}

std::optional<StatutGitLu> lireStatut(const QString &sortie)
{
    const QStringList morceaux = sortie.split(u'\n');
    if (!morceaux.first().startsWith(u'/'))
        return std::nullopt;
    StatutGitLu statut{.racine = morceaux.first(), .lignes = {}};
    for (qsizetype i = 1; i < morceaux.size(); ++i) {
        if (auto l = ligne(morceaux.at(i)))
            statut.lignes.append(std::move(*l));
    }
    return statut;
}

std::optional<LigneGit> ligne(const QString &texte)
{
    if (texte.size() <= 3)
        return std::nullopt;
    LigneGit resultat{.codes = texte.left(2), .chemin = {}, .ancien = std::nullopt};
    const QString reste = texte.mid(3);
    const qsizetype fleche = reste.indexOf(QStringLiteral(" -> "));
    if (fleche >= 0) {
        const QString ancien = DecitageGit::deciter(reste.left(fleche));
        if (!ancien.isEmpty())
            resultat.ancien = ancien;
        resultat.chemin = DecitageGit::deciter(reste.mid(fleche + 4));
    } else {
        resultat.chemin = DecitageGit::deciter(reste);
    }
    if (resultat.chemin.isEmpty())
        return std::nullopt;
    return resultat;
}

QString commandeDiff(const QString &racine, const QString &chemin, bool nonSuivi)
{
    const QString dossier = DossierDistant::expressionOuMaison(racine);
    const QString mot = CommandeSSH::guillemeter(chemin);
    if (nonSuivi)
        return QStringLiteral("cd ") + dossier +
               QStringLiteral(" 2>/dev/null && git diff --no-index -- /dev/null ") + mot +
               QStringLiteral(" 2>/dev/null; true");
    return QStringLiteral("cd ") + dossier + QStringLiteral(" 2>/dev/null && { git diff HEAD -- ") + mot +
           QStringLiteral(" 2>/dev/null || git diff -- ") + mot + QStringLiteral(" 2>/dev/null; }");
}

} // namespace PorcelainGit
