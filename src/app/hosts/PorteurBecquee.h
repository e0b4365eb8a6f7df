#pragma once

#include "hosts/ResultatBecquee.h"
#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QCoroTask>
#include <QString>

// Carries one dropped file into an agent host's drop folder over ssh. The file is streamed
// into ssh's standard input by a worker thread, a chunk at a time: a large file costs neither
// the GUI thread's time nor its size in memory.
namespace PorteurBecquee {

inline constexpr int delaiConnexion = 10; // seconds, ssh's ConnectTimeout
inline constexpr int delaiDepot = 60;     // seconds, the whole transfer

// The causes said on this side; the host's own come from the kit.
struct Causes {
    QString illisible;  // the file cannot be read here
    QString nonDemarre; // ssh did not start
};

// Never fails: every failure is a `Rate` with its cause.
QCoro::Task<ResultatBecquee> envoyer(QString fichier, HoteSSH hote, QString nom, int timeout = delaiDepot);

// The blocking body, for a worker thread. `ssh` is the client program to run.
ResultatBecquee envoyerBloquant(const QString &fichier, const HoteSSH &hote, const QString &nom, int timeout,
                                const Causes &causes, const QString &ssh = CommandeSSH::binaire);

} // namespace PorteurBecquee
