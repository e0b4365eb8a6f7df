#pragma once

#include "scenes/SceneWorkspace.h"
#include "terminals/EtatTerminal.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

struct AgentCLI;

// A tmux session of this system, or of an SSH host of the table, that outlived the cockpit's
// previous run.
struct Survivant {
    QString nom; // the tmux session name
    QString cli; // tool id read from the name, known to the catalogue or not
    int rang = 1;
    QString indicatif{}; // the call sign its terminal went by, when the session kept it
    // How its tool ended while nobody looked, when it did: the session only holds its last
    // screen, and reattaching shows that screen with this end.
    std::optional<EtatTerminal> fin{};
    QString hote{}; // the host it runs on; empty on this machine
    // Its identity: the name here, "<host>:<name>" on a host, as scenes record those.
    QString cle() const { return hote.isEmpty() ? nom : hote + u':' + nom; }
    bool operator==(const Survivant &) const = default;
};

// The tmux session names known to be taken on this machine, from which new local terminals
// choose a free one. Seeded once from a live listing, then kept by its callers.
class RegistreTmuxLocal {
public:
    QSet<QString> noms;
    bool seme = false;

    void semer(const QStringList &noms);
    // Lists tmux once, on this thread (bounded), when not seeded yet and a tmux is given.
    const QSet<QString> &nomsPris(const std::optional<QString> &binaire);
};

namespace Survivants {

// The living sessions of this system (or of the host `hote`) not opened by this run, by tool
// then rank. `ouverts` are the open-session keys, "<host key>:<name>".
QList<Survivant> decider(const QStringList &visibles, const QStringList &ouverts, const QString &hote = {});
// A name no session open in the cockpit (here or on a host) nor still running on this machine has.
QString nomNeuf(const AgentCLI &cli, const QStringList &ouverts, const QSet<QString> &vivants);

} // namespace Survivants

namespace NomTmux {

struct Decode {
    QString cli;
    int rang = 1;
    bool operator==(const Decode &) const = default;
};
std::optional<Decode> decoder(const QString &nom);

} // namespace NomTmux

// Whether a remote scene's tmux sessions can be reattached after a restart.
namespace RebranchementScene {

namespace Verdicts {
struct Rebrancher {
    QStringList noms;
    bool operator==(const Rebrancher &) const = default;
};
struct Injoignable {
    QString hote;
    bool operator==(const Injoignable &) const = default;
};
struct HoteInconnu {
    QString hote;
    bool operator==(const HoteInconnu &) const = default;
};
struct Rien {
    bool operator==(const Rien &) const = default;
};
} // namespace Verdicts
using Verdict =
    std::variant<Verdicts::Rebrancher, Verdicts::Injoignable, Verdicts::HoteInconnu, Verdicts::Rien>;

Verdict decider(const SceneWorkspace &scene, const QStringList &hotesConnus, std::optional<bool> joignable,
                const QSet<QString> &vivants);

} // namespace RebranchementScene
