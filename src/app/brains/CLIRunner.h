#pragma once

#include "brains/BrainError.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

// One run of an outside program: its termination status (the exit status, or the number of
// the signal that ended it), whether the time-out stopped it, and both outputs whole.
struct CLIProcessResult {
    int exitCode = 0;
    bool timedOut = false;
    bool parSignal = false; // `exitCode` is the number of the signal that ended it
    QByteArray stdoutData;
    QByteArray stderrData;
    // Both outputs together passed the run's cap: what came after was dropped and the run stopped.
    bool sortieCoupee = false;
    bool operator==(const CLIProcessResult &) const = default;
};

namespace CLIRunner {

// What a confined run may not pass; nothing is bounded by default.
struct Bornes {
    // Bytes of standard output and standard error kept together; past them the group is killed.
    qint64 sortieMax = 0;
    // The cgroup.procs of the control groups the child joins before it executes, so that every
    // process it makes is counted there.
    QList<QByteArray> groupes;
};

// Both outputs of a run as they are read, kept together up to `max` bytes (none when 0): the
// piece that passes it is cut there, and nothing is kept after it.
class SortiesGardees {
public:
    explicit SortiesGardees(qint64 max) : m_max(max) {}
    // What of `morceau` is kept, added to the error output or to the standard one.
    QByteArray garder(bool erreur, QByteArray morceau);
    const QByteArray &sortie() const { return m_sortie; }
    const QByteArray &erreurs() const { return m_erreurs; }
    bool coupee() const { return m_coupee; }

private:
    qint64 m_max;
    QByteArray m_sortie;
    QByteArray m_erreurs;
    bool m_coupee = false;
};

// Between the terminate request sent at the time-out and the forced kill.
inline constexpr std::chrono::milliseconds grace{1500};

// Runs `executable` (an absolute path, no PATH search) with exactly `arguments` and exactly
// `env` (nothing inherited), in `cwd` when given. The child leads its own process group: at
// the time-out the whole group is asked to terminate, and killed after the grace, so neither
// a child that ignores the request nor a descendant that kept a pipe holds the caller.
// `entree` is written to standard input, which is then closed (at once without it).
// `surSortie`, when given, sees each piece of standard output as it is read (the result still
// holds it all). `bornes` caps what the run may print and names a group to join. Fails only when the program
// cannot be started: launchFailed named "cli".
QCoro::Task<std::expected<CLIProcessResult, BrainError>>
run(QString executable, QStringList arguments, QMap<QString, QString> env, double timeout,
    std::optional<QString> cwd = std::nullopt, std::optional<QByteArray> entree = std::nullopt,
    std::function<void(const QByteArray &)> surSortie = {}, Bornes bornes = {});

} // namespace CLIRunner
