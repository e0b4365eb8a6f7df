#include "missions/MissionsGit.h"

#include "brains/CLIRunner.h"

#include <QFileInfo>
#include <QProcessEnvironment>

namespace MissionsGit {

QList<QStringList> commandes(const QString &message)
{
    return {
        {QStringLiteral("add"), QStringLiteral("-A")},
        // A signing key would ask for its passphrase: a suspension must never wait on one.
        {QStringLiteral("-c"), QStringLiteral("commit.gpgsign=false"), QStringLiteral("commit"), QStringLiteral("-m"),
         message, QStringLiteral("--allow-empty")},
    };
}

QCoro::Task<bool> commitSuspension(QString racine, QString message, double delai)
{
    if (!QFileInfo::exists(racine + QStringLiteral("/.git")))
        co_return false;
    QMap<QString, QString> env;
    const QProcessEnvironment systeme = QProcessEnvironment::systemEnvironment();
    for (const QString &cle : systeme.keys())
        env.insert(cle, systeme.value(cle));
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));

    bool reussi = true;
    for (const QStringList &arguments : commandes(message)) {
        const auto r = co_await CLIRunner::run(QStringLiteral("/usr/bin/git"), arguments, env, delai, racine);
        if (!r)
            co_return false;
        // A refused commit (no identity, a failing hook) is not saved work.
        if (r->timedOut || r->exitCode != 0)
            reussi = false;
    }
    co_return reussi;
}

} // namespace MissionsGit
