#include "review/ReleveDiff.h"

#include "kit/git/DiffUnifie.h"
#include "terminals/EnvTerminal.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

namespace ReleveDiff {

namespace {

QString standardiser(const QString &chemin)
{
    QString c = chemin;
    if (c == QLatin1String("~") || c.startsWith(QLatin1String("~/")))
        c = QDir::homePath() + c.mid(1);
    if (!c.startsWith(u'/'))
        return QDir::cleanPath(c);
    return QDir::cleanPath(c);
}

QString racineStandard(const QString &racine)
{
    const QString r = standardiser(racine);
    return r == QLatin1String("/") ? QString() : r;
}

std::optional<QString> sousRacine(const QString &chemin, const QString &racine)
{
    const QString p = standardiser(chemin);
    if (!p.startsWith(u'/'))
        return p;
    if (racine.isEmpty())
        return p.mid(1);
    if (!p.startsWith(racine + u'/'))
        return std::nullopt;
    return p.mid(racine.size() + 1);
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
    QProcess processus;
    processus.setProgram(QStringLiteral("/usr/bin/env"));
    processus.setArguments(QStringList{QStringLiteral("git"), QStringLiteral("--no-optional-locks"),
                                       QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false")} +
                           arguments);
    processus.setWorkingDirectory(cwd);
    QProcessEnvironment env;
    const QMap<QString, QString> cure =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), QDir::homePath(), cwd);
    for (auto it = cure.cbegin(); it != cure.cend(); ++it)
        env.insert(it.key(), it.value());
    processus.setProcessEnvironment(env);
    processus.setStandardInputFile(QProcess::nullDevice());
    processus.start();
    if (!processus.waitForStarted())
        return std::nullopt;
    if (!processus.waitForFinished(timeoutS * 1000)) {
        processus.terminate();
        if (!processus.waitForFinished(1000))
            processus.kill();
        processus.waitForFinished(1000);
        return std::nullopt;
    }
    const int code = processus.exitCode();
    if (processus.exitStatus() != QProcess::NormalExit || (code != 0 && code != 1))
        return std::nullopt;
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString sortie = decodeur.decode(processus.readAllStandardOutput());
    if (decodeur.hasError() || sortie.isEmpty())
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
    return sousRacine(chemin, racineStandard(racine)).value_or(chemin);
}

} // namespace ReleveDiff
