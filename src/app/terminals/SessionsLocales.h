#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

// Local terminals that outlive the cockpit by running inside tmux.
namespace SessionsLocales {

inline constexpr auto cleReglage = "sessionsReprenables";

// On unless the user turned it off (a stored value that is not a Boolean counts as on).
bool activees();
bool activees(const QSettings &reglages);

std::optional<QString> cheminTmux(const QMap<QString, QString> &env,
                                  const std::function<bool(const QString &)> &existe);
std::optional<QString> cheminTmux(const QMap<QString, QString> &env);

// tmux arguments that create the session `nom` running the program, or join it. tmux
// reads a word ending in ";" as the end of a command: such words are escaped, so every
// argument reaches the program as it was given. Agent terminals use argumentsAvecSortie
// instead, so that the program's exit status reaches the card.
QStringList arguments(const QString &nom, const QString &binaire, const QStringList &arguments);

// The same, with the program's end handed back to the clients attached to the session.
// A tmux client exits 0 whatever the program in its pane did; here the program runs under
// a small sh that, once the program has ended with a non-zero status and its pane is the
// last of the session, has every client replaced by a shell ending the same way: an exit
// code stays that code, a death by signal becomes a client killed by a signal. The
// program keeps the terminal's foreground, so tmux still names the pane after it. The
// tmux at `tmux` is the one that sh asks; it reaches the same server through $TMUX.
// `fichierEnv`, when not empty, is a file of `fichierEnvironnement`'s form: the program
// runs with exactly that environment, and the file is removed once read. The session has no
// status line: the card shows the program alone. `indicatif`, when not empty, is the call sign
// the session keeps for the next run (see `argumentsIndicatif`).
QStringList argumentsAvecSortie(const QString &tmux, const QString &nom, const QString &binaire,
                                const QStringList &arguments, const QString &fichierEnv = {},
                                const QString &indicatif = {});

// The session's own record of the call sign its terminal goes by: a tmux user option, so that
// it lives and dies with the session and comes back with it after a restart.
inline constexpr auto optionIndicatif = "@harlune-indicatif";
// tmux arguments that set that record on the session `nom`.
QStringList argumentsIndicatif(const QString &nom, const QString &indicatif);

// The text of such a file: the program starts with `env` alone (no COLORTERM, no TERM of
// the outer terminal), plus the TERM, TMUX and TMUX_PANE that tmux gives its pane.
QByteArray fichierEnvironnement(const QMap<QString, QString> &env);

// What the tmux client itself runs with: `env` without TMUX and TMUX_PANE (the client
// must not think it runs inside tmux) and without the door's and guide's variables, which
// a tmux server started by this client would otherwise hand to every later pane.
QMap<QString, QString> environnementClient(const QMap<QString, QString> &env);

} // namespace SessionsLocales
