#include "review/ReleveDiff.h"

#include "files/ArbreTouche.h"
#include "headless/AdaptateurTerminal.h"
#include "kit/fichiers/CheminStandard.h"
#include "kit/git/DiffUnifie.h"

namespace ReleveDiff {

namespace {

QString racineStandard(const QString &racine)
{
    const QString r = CheminStandard::standardiser(racine);
    return r == QLatin1String("/") ? QString() : r;
}

// Nothing the repository configures runs for a review: no monitor, no external diff program,
// no text conversion.
const QStringList &optionsDiff()
{
    static const QStringList options{QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
                                     QStringLiteral("--no-textconv")};
    return options;
}

} // namespace

std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS)
{
    // Exit 1 is how "--no-index" says the two sides differ.
    auto sortie = AdaptateurTerminal::git(arguments, cwd, timeoutS, true);
    if (!sortie || sortie->isEmpty())
        return std::nullopt;
    return sortie;
}

std::optional<FichierDiff> relever(const QString &racine, const QString &chemin, int timeoutS)
{
    const QString dossier = racineStandard(racine);
    if (dossier.isEmpty())
        return std::nullopt;
    const QString fichier = relatif(chemin, dossier);
    if (const auto texte = git(QStringList{QStringLiteral("diff")} + optionsDiff() +
                                   QStringList{QStringLiteral("HEAD"), QStringLiteral("--"), fichier},
                               dossier, timeoutS)) {
        if (auto diff = DiffUnifie::lireUn(*texte))
            return diff;
    }
    // No change against HEAD for a file git knows: nothing to show, not a whole new file.
    if (git({QStringLiteral("ls-files"), QStringLiteral("--error-unmatch"), QStringLiteral("--"), fichier}, dossier,
            timeoutS))
        return std::nullopt;
    const auto texte = git(QStringList{QStringLiteral("diff")} + optionsDiff() +
                               QStringList{QStringLiteral("--no-index"), QStringLiteral("--"),
                                           QStringLiteral("/dev/null"), fichier},
                           dossier, timeoutS);
    if (!texte)
        return std::nullopt;
    auto diff = DiffUnifie::lireUn(*texte);
    if (!diff)
        return std::nullopt;
    if (diff->genre == GenreFichierDiff::modifie)
        diff->genre = GenreFichierDiff::cree;
    if (diff->nouveau.isEmpty())
        diff->nouveau = fichier;
    return diff;
}

QString relatif(const QString &chemin, const QString &racine)
{
    return ArbreTouche::relatif(chemin, racineStandard(racine)).value_or(chemin);
}

} // namespace ReleveDiff
