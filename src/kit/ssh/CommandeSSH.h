#pragma once

#include "kit/agents/AgentCLI.h"
#include "kit/ssh/HoteSSH.h"

#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

// Builders of the ssh and tmux command lines the kit hands to a shell. Every argument
// list below is what follows the ssh executable; the remote command is always one
// argument after "--", and a host's options always come before its destination.
// A host whose destination begins with "-" gets a French refusal instead of arguments.
namespace CommandeSSH {

inline const QString binaire = QStringLiteral("/usr/bin/ssh");
inline const QString prefixeTmux = QStringLiteral("harlune-");

using Arguments = std::expected<QStringList, QString>;

// One word for a POSIX shell: every text is single-quoted, each inner quote becoming '\''.
QString guillemeter(const QString &texte);

// Words that, appended to a tmux command, turn the session's mouse mode on and its status
// line off.
QStringList reglagesSession(const QString &tmux);

// The session's own record of the call sign its terminal goes by: a tmux user option, so that
// it lives and dies with the session and comes back with it after a restart.
inline constexpr auto optionIndicatif = "@harlune-indicatif";
// tmux reads a word ending in ";" as the end of a command: such a word keeps its ";" escaped.
QString echapperFinDeCommande(const QString &mot);
// Words that, appended to a tmux command, set that record on the session.
QStringList reglageIndicatif(const QString &tmux, const QString &indicatif);
// The host's command that sets it on a living session.
QString commandeIndicatif(const QString &tmux, const QString &indicatif);
// The host's command that lists its sessions with the call sign each kept, one
// "<name>:<call sign>" line each (tmux forbids a colon in a session name); nothing when no
// server runs there.
QString listageAvecIndicatifs();
// That listing read back: the session names in order, and the call signs that were kept.
struct SessionListee {
    QString nom;
    QString indicatif;
    bool operator==(const SessionListee &) const = default;
};
QList<SessionListee> lireListage(const QString &sortie);

// tmux new -A -s <session> <the tmux wrapper> <program words> ; set -t <session> mouse on
//   ; set -t <session> status off ; <its end shown to a client joining it dead>
// The program words are shell words already (quoted, or left to expand on the host). The
// program runs under EnveloppeTmux's wrapper: once it has ended, the terminal keeps its last
// screen and the ssh client ends with its status. `indicatif`, when not empty, is the call sign
// the session keeps (reglageIndicatif).
QString lancementTmux(const QString &tmux, const QStringList &motsProgramme, const QString &indicatif = {});
// The same for a tool with its launch arguments and `extra`, every word quoted.
QString commandeDistante(const AgentCLI &cli, const QString &tmux, const QStringList &extra = {},
                         const QString &indicatif = {});

// Session names: "harlune-<id>", then "-<rank>" above rank 1.
QString nomTmux(const AgentCLI &cli, int rang);
struct SessionTmux {
    QString id;
    int rang = 1;
    bool operator==(const SessionTmux &) const = default;
};
std::optional<SessionTmux> decomposerTmux(const QString &nom);

// Open sessions are keys "<host key>:<session name>".
int rangLibre(const AgentCLI &cli, const QString &hote, const QStringList &tmuxOuverts);
QString nomTmuxLibre(const AgentCLI &cli, const QString &hote, const QStringList &ouvertsIci,
                     const QStringList &vivantsLaBas);

// Interactive terminal of an agent on the host (ssh -t … -- tmux new -A …).
Arguments arguments(const HoteSSH &hote, const AgentCLI &cli, const QString &tmux,
                    const QString &indicatif = {});
Arguments argumentsSonde(const HoteSSH &hote, int timeout);

// Never ask the user anything, give up after the time-out, accept a first-seen host key
// but refuse a changed one.
QStringList optionsHermes(int connectTimeout);
Arguments argumentsHermes(const HoteSSH &hote, const QString &texte, const QString &conversation,
                          int connectTimeout);
Arguments argumentsBaptemeHermes(const HoteSSH &hote, const QString &texte, const QString &conversation,
                                 int connectTimeout);
Arguments argumentsCorpsHermes(const HoteSSH &hote, const QString &corps, int connectTimeout);

// Unattended options, the host's options, its destination, "--" and the remote command.
Arguments sansSurveillance(const HoteSSH &hote, const QString &commande, int connectTimeout);

} // namespace CommandeSSH
