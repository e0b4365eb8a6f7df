#include "review/ReleveDiff.h"

#include "files/ArbreTouche.h"
#include "headless/AdaptateurTerminal.h"
#include "kit/fichiers/CheminStandard.h"
#include "kit/git/DiffUnifie.h"

#include <QDir>
#include <QFileInfo>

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

std::optional<QString> git(const QStringList &arguments, const QString &cwd, int timeoutS,
                           const QMap<QString, QString> &envSup)
{
    // Exit 1 is how "--no-index" says the two sides differ.
    auto sortie = AdaptateurTerminal::git(arguments, cwd, timeoutS, true, envSup);
    if (!sortie || sortie->isEmpty())
        return std::nullopt;
    return sortie;
}

std::expected<FichierDiff, SansDiff> relever(const QString &racine, const QString &chemin, int timeoutS)
{
    const QString dossier = racineStandard(racine);
    if (dossier.isEmpty())
        return std::unexpected(SansDiff::rien);
    const QString fichier = relatif(chemin, dossier);
    // Asked once for the commands below: none of them runs a filter the repository names.
    const auto garde = AdaptateurTerminal::sansFiltres(dossier, timeoutS);
    // Without it each command asks again, and fails as git then does.
    const QMap<QString, QString> env = garde.value_or(QMap<QString, QString>{});
    if (const auto texte = git(QStringList{QStringLiteral("diff")} + optionsDiff() +
                                   QStringList{QStringLiteral("HEAD"), QStringLiteral("--"), fichier},
                               dossier, timeoutS, env)) {
        if (auto diff = DiffUnifie::lireUn(*texte))
            return *diff;
    }
    // Outside a repository the fallback below would show any file as created, whole.
    if (!git({QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}, dossier, timeoutS))
        return std::unexpected(git({QStringLiteral("--version")}, QStringLiteral("/"), timeoutS) ? SansDiff::horsDepot
                                                                                       : SansDiff::gitAbsent);
    // Before the first commit there is no HEAD: a staged file is new against the empty tree.
    if (const auto base = AdaptateurTerminal::reference(dossier, timeoutS, env); base && *base != u"HEAD")
        if (const auto texte = git(QStringList{QStringLiteral("diff")} + optionsDiff() +
                                       QStringList{*base, QStringLiteral("--"), fichier},
                                   dossier, timeoutS, env))
            if (auto diff = DiffUnifie::lireUn(*texte))
                return *diff;
    // No change against HEAD for a file git knows: nothing to show, not a whole new file.
    if (git({QStringLiteral("ls-files"), QStringLiteral("--error-unmatch"), QStringLiteral("--"), fichier}, dossier,
            timeoutS))
        return std::unexpected(SansDiff::rien);
    // Follows links: one that loops or dangles has nothing to show either.
    if (!QFileInfo::exists(QDir(dossier).filePath(fichier)))
        return std::unexpected(SansDiff::disparu);
    const auto texte = git(QStringList{QStringLiteral("diff")} + optionsDiff() +
                               QStringList{QStringLiteral("--no-index"), QStringLiteral("--"),
                                           QStringLiteral("/dev/null"), fichier},
                           dossier, timeoutS, env);
    if (!texte)
        return std::unexpected(SansDiff::rien);
    auto diff = DiffUnifie::lireUn(*texte);
    if (!diff)
        return std::unexpected(SansDiff::rien);
    if (diff->genre == GenreFichierDiff::modifie)
        diff->genre = GenreFichierDiff::cree;
    if (diff->nouveau.isEmpty())
        diff->nouveau = fichier;
    return *diff;
}

QString relatif(const QString &chemin, const QString &racine)
{
    return ArbreTouche::relatif(chemin, racineStandard(racine)).value_or(chemin);
}

} // namespace ReleveDiff
