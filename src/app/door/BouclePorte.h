#pragma once

#include "app/door/LimitesPorte.h"
#include "kit/door/CommandeControle.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The door thread: one epoll loop for the whole process that accepts, reads and answers
// every door's connections on their raw sockets, so a slow or hostile client never costs
// the GUI thread anything. Only a complete, authenticated, decoded request crosses to the
// GUI thread, in batches; its reply comes back through `repondre`. Deadlines live in one
// heap, not in a timer per connection. The thread starts with the first door and is
// joined when the application object goes.
namespace BouclePorte {

struct Demande {
    quint64 connexion = 0;
    CommandeControle commande;
};

// Runs on the thread that opened the door, with the requests completed since the last batch.
using Livraison = std::function<void(const QList<Demande> &)>;
// Runs there too when the listener fails for good.
using Panne = std::function<void()>;

struct Compteurs; // what a door's connections hold, updated by the door thread

struct Guichet {
    quint64 id = 0;
    std::shared_ptr<const Compteurs> compteurs;
};

// Takes `ecoute`, a listening socket, for good. Must be called on a thread with an event
// loop (the GUI thread), which is where `livraison` and `panne` will run.
Guichet ouvrir(int ecoute, const LimitesPorte &limites, const QString &token, Livraison livraison, Panne panne);
// Closes the listener; connections already accepted finish or time out on their own.
void fermer(quint64 guichet);
// The reply to a request handed over by a Livraison, from any thread, once. A connection
// that has gone meanwhile drops it quietly.
void repondre(quint64 connexion, QByteArrayView statut, const QByteArray &corps);

int connexionsOuvertes(const Guichet &guichet);
qint64 octetsRetenus(const Guichet &guichet);

} // namespace BouclePorte
