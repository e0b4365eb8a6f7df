#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// tmux asked about this machine's sessions. Every command runs on one serial background
// queue, so two never run at once and their answers reach the GUI thread in the order they
// were asked; each has a time-out, so a stuck tmux never holds the queue.
namespace SondeTmux {

inline constexpr int delaiMs = 5000;

// Runs tmux to completion on the calling thread (its error output discarded) and gives its
// standard output; the empty text when it cannot start, times out or does not write UTF-8.
QString courir(const QString &binaire, const QStringList &arguments, int delai = delaiMs);

// Whether tmux ran and exited 0, on the calling thread.
bool reussir(const QString &binaire, const QStringList &arguments, int delai = delaiMs);
// An order whose success is handed to the GUI thread.
void executer(const QString &binaire, const QStringList &arguments, std::function<void(bool)> ensuite);
// Any other question, its answer (as `courir` gives it) handed to the GUI thread.
void demander(const QString &binaire, const QStringList &arguments, std::function<void(const QString &)> ensuite);

// The living session names (trimmed; blank ones kept as empty texts).
void lister(const QString &binaire, std::function<void(const QStringList &)> ensuite);
// How the session's tool ended, for a session whose pane is dead (its tool's exit code, or
// none when a signal ended it or nothing was recorded).
using FinsListees = QMap<QString, std::optional<int>>;
// The same, with the call sign each session kept (name → call sign, only where there is one)
// and the end of each session whose tool has ended.
void listerAvecIndicatifs(
    const QString &binaire,
    std::function<void(const QStringList &, const QMap<QString, QString> &, const FinsListees &)> ensuite);
// That listing's lines ("name<TAB>call sign<TAB>pane dead<TAB>recorded status<TAB>tmux's
// status") read back.
QStringList nomsListes(const QString &sortie);
QMap<QString, QString> indicatifsListes(const QString &sortie);
FinsListees finsListees(const QString &sortie);
// Session name → folder of its first pane, and the living names when asked.
void sonderPourRebranchement(const QString &binaire, bool listerVivants,
                             std::function<void(const QMap<QString, QString> &,
                                                const std::optional<QStringList> &)> ensuite);
void tuer(const QString &binaire, const QString &nom, std::function<void()> ensuite);

// The pane listing ("name<TAB>folder" per line) as a map; the first pane of a session wins.
QMap<QString, QString> cwdParTmux(const QString &sortie);

// Lines of a listing, empty ones dropped.
QStringList lignes(const QString &sortie);

// Waits until every command asked so far has run (tests, benches).
void attendreFile();

} // namespace SondeTmux
