#pragma once

#include "kit/ssh/CommandeSSH.h"
#include "kit/ssh/HoteSSH.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <variant>

// The outcome of fetching one file back from an agent host.
namespace ResultatsRetour {
struct Pose {
    QUrl url; // the copy in the local cache
    bool operator==(const Pose &) const = default;
};
struct Rate {
    QString cause; // one French sentence
    bool operator==(const Rate &) const = default;
};
} // namespace ResultatsRetour
using ResultatRetour = std::variant<ResultatsRetour::Pose, ResultatsRetour::Rate>;

// Where fetched files land: the user's cache folder, made on each reading.
namespace CacheRetour {
QString dossier();
}

// Copies a file an agent produced on its host into the local cache over ssh.
namespace PorteurRetour {

inline constexpr int delaiConnexion = 10; // seconds, ssh's ConnectTimeout
inline constexpr int delaiRetour = 120;   // seconds, the whole copy

// Runs on a worker thread; never fails: every failure is a `Rate` with its cause.
QFuture<ResultatRetour> rapatrier(const HoteSSH &hote, const QString &chemin, int timeout = delaiRetour);

// The blocking body, for a worker thread. `ssh` is the client program to run.
ResultatRetour rapatrierBloquant(const HoteSSH &hote, const QString &chemin, int timeout,
                                 const QString &ssh = CommandeSSH::binaire);

} // namespace PorteurRetour
