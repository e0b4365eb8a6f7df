#include "brains/CodexBrain.h"

#include "brains/AbonnementJetons.h"
#include "brains/BrainMeter.h"
#include "brains/CLIRunner.h"
#include "brains/HTTPCerveau.h"
#include "brains/LocalisateurOutils.h"
#include "kit/agents/AgentCLI.h"
#include "terminals/EnvTerminal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>


std::optional<QString> CodexBrain::locateBinary()
{
    return LocalisateurOutils::premier(AgentCLI::codex().cheminsBinaires);
}

QString CodexBrain::effort(BrainTask task)
{
    switch (task) {
    case BrainTask::drafting:
    case BrainTask::composer:
        return QStringLiteral("medium");
    case BrainTask::forge:
        return QStringLiteral("high");
    case BrainTask::routing:
    case BrainTask::summary:
    case BrainTask::extraction:
        break;
    }
    return QStringLiteral("none");
}

QStringList CodexBrain::buildArguments(BrainTask task, const QString &outFile)
{
    return {QStringLiteral("exec"),
            QStringLiteral("--ephemeral"),
            QStringLiteral("--skip-git-repo-check"),
            QStringLiteral("-s"),
            QStringLiteral("read-only"),
            QStringLiteral("--color"),
            QStringLiteral("never"),
            QStringLiteral("-c"),
            QStringLiteral("model_reasoning_effort=\"%1\"").arg(effort(task)),
            QStringLiteral("-o"),
            outFile,
            QStringLiteral("-")};
}

QCoro::Task<ResultatCerveau> CodexBrain::complete(QString prompt, double timeout, BrainTask task) const
{
    const auto binaire = locateBinary();
    if (!binaire)
        co_return std::unexpected(BrainError::notFound(id()));
    const QString sortie =
        QDir::tempPath() + QStringLiteral("/wx-codex-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".txt");
    // Whatever follows, the reply file goes with the run.
    const std::shared_ptr<void> nettoyage(nullptr, [sortie](void *) { QFile::remove(sortie); });

    const QString accueil = QDir::homePath();
    auto env = EnvTerminal::environnementProcessus();
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:/usr/local/bin:/opt/homebrew/bin:") + accueil + QStringLiteral("/.local/bin"));
    env.insert(QStringLiteral("HOME"), accueil);
    const auto run = co_await CLIRunner::run(*binaire, buildArguments(task, sortie), env, timeout, std::nullopt, prompt.toUtf8());
    if (!run)
        co_return std::unexpected(run.error());
    if (run->timedOut)
        co_return std::unexpected(BrainError::timedOut(id()));
    if (run->exitCode != 0) {
        const QString erreurs = HTTPCerveau::utf8(run->stderrData).value_or(QString()).trimmed();
        co_return std::unexpected(
            BrainError::launchFailed(id(), erreurs.isEmpty() ? QStringLiteral("code %1").arg(run->exitCode) : erreurs));
    }
    QFile fichier(sortie);
    const auto texte = fichier.open(QIODevice::ReadOnly) ? HTTPCerveau::utf8(fichier.readAll()) : std::nullopt;
    if (!texte || texte->trimmed().isEmpty())
        co_return std::unexpected(BrainError::emptyOutput(id()));

    BrainUsage u;
    u.ts = QDateTime::currentDateTimeUtc();
    u.brain = id();
    u.task = toRaw(task);
    u.inputTokens = BrainMeter::estimerJetons(prompt);
    u.outputTokens = BrainMeter::estimerJetons(*texte);
    u.estimated = true;
    BrainMeter::shared().record(u);
    co_return *texte;
}

QCoro::Task<std::optional<BrainQuota>> CodexBrain::fetchUsage() const
{
    const auto jeton = AbonnementJetons::codex();
    if (!jeton)
        co_return std::nullopt;
    const auto corps = co_await AbonnementJetons::get(AbonnementJetons::adresseCodex(), *jeton, {});
    if (!corps)
        co_return std::nullopt;
    co_return QuotaDecodeur::codex(*corps, QDateTime::currentDateTimeUtc(), id());
}
