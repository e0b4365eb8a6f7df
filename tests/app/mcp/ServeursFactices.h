#pragma once

#include "mcp/MCPServerConfig.h"

#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QCoroTask>

#include <cerrno>
#include <csignal>
#include <unistd.h>
#include <memory>
#include <optional>

// The small misbehaving MCP servers of tests/fixtures/mcp, and waiting on the client's tasks.
namespace wxtest {

// `mode` is one of the fixture's modes; what the server reads is journalled in `journal`.
inline MCPServerConfig serveurFactice(const QString &nom, const QString &mode, const QString &journal = {},
                                      QMap<QString, QString> env = {})
{
    if (!journal.isEmpty())
        env.insert(QStringLiteral("FACTICE_JOURNAL"), journal);
    return MCPServerConfig{.name = nom,
                           .command = QStringLiteral("python3"),
                           .args = {fixture(QStringLiteral("mcp/serveur_factice.py")), mode},
                           .env = env};
}

inline QList<QByteArray> lignesJournal(const QString &journal)
{
    QFile f(journal);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lignes = f.readAll().split('\n');
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

// Runs the task on the event loop until it ends, or gives up after `ms`.
template<typename T>
std::optional<T> resultat(QCoro::Task<T> tache, int ms = 20000)
{
    auto sortie = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> s) -> QCoro::Task<> { s->emplace(co_await std::move(t)); }(
        std::move(tache), sortie);
    attendre([&] { return sortie->has_value(); }, ms);
    return *sortie;
}

inline bool fini(QCoro::Task<> tache, int ms = 20000)
{
    auto fait = std::make_shared<bool>(false);
    [](QCoro::Task<> t, std::shared_ptr<bool> f) -> QCoro::Task<> {
        co_await std::move(t);
        *f = true;
    }(std::move(tache), fait);
    return attendre([&] { return *fait; }, ms);
}

// No process of the group remains, not even one waiting to be reaped.
inline bool groupeDisparu(qint64 groupe)
{
    return groupe > 0 && ::kill(-pid_t(groupe), 0) != 0 && errno == ESRCH;
}

} // namespace wxtest
