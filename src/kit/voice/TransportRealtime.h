#pragma once

#include <QString>

#include <functional>

// The transport's callbacks, callable from any thread; each does nothing until replaced.
struct RappelsTransportRealtime {
    std::function<void(const QString &)> surTexte = [](const QString &) {}; // one received message
    std::function<void(const QString &)> surErreurEnvoi = [](const QString &) {
    };                                                                      // sending one message failed
    std::function<void(const QString &)> surChute = [](const QString &) {}; // the connection is gone
};

// How a realtime session moves its text messages: a WebSocket, or a scripted substitute.
// It knows nothing of the events inside them and never reconnects.
class TransportRealtime {
public:
    virtual ~TransportRealtime() = default;
    // Connects and starts receiving; messages are delivered one at a time, in order.
    virtual void demarrer(RappelsTransportRealtime rappels) = 0;
    // One text message; messages leave in the order of the calls.
    virtual void envoyer(const QString &texte) = 0;
    virtual void fermer() = 0;
};
