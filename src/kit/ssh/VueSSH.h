#pragma once

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What ssh itself makes of a host (ssh -G): the machine, account and port it would reach.
// The cockpit shows this for the hosts of ~/.ssh/config rather than reading their blocks.
namespace VueSSH {

struct Vue {
    QString machine;
    QString utilisateur;
    QString port;
    bool operator==(const Vue &) const = default;
};

// The host's options, then -G and its destination; the same refusal as every command line
// for a destination beginning with a dash.
CommandeSSH::Arguments arguments(const HoteSSH &hote);
// Nothing when ssh's answer lacks the machine.
std::optional<Vue> lire(const QByteArray &sortie);
// user@machine, then ":port" when it is not ssh's usual one.
QString texte(const Vue &vue);
// The first line of ssh's error output that says why it failed; empty when none does.
QString raison(const QByteArray &erreurs);

} // namespace VueSSH
