#pragma once

#include "kit/ssh/CommandeSSH.h"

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

// The same, with the program's end handed back to the clients attached to the session: the
// program runs under the wrapper of EnveloppeTmux, which keeps the dead pane's last screen
// and has every client end the way the program did (see there). The tmux at `tmux` is the
// one the wrapper asks; it reaches the same server through $TMUX. `fichierEnv`, when not
// empty, is a file of `fichierEnvironnement`'s form: the program runs with exactly that
// environment, and the file is removed once read. The session has no status line: the card
// shows the program alone. `indicatif`, when not empty, is the call sign the session keeps
// for the next run (see `argumentsIndicatif`). `serveur` are the options that reach another
// tmux server than the user's ("-L" and its socket), put first.
QStringList argumentsAvecSortie(const QString &tmux, const QString &nom, const QString &binaire,
                                const QStringList &arguments, const QString &fichierEnv = {},
                                const QString &indicatif = {}, const QStringList &serveur = {});

// The session's own record of the call sign its terminal goes by, the same here as on a host.
inline constexpr auto optionIndicatif = CommandeSSH::optionIndicatif;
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
