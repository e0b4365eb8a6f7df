#pragma once

#include "kit/voice/TransportRealtime.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QStringList>

// A transport with no network: it keeps every text the client sends, and a script hands the
// client its server frames through the callback the client gave. Sending never fails and the
// connection never drops.
class TransportRealtimeFactice final : public TransportRealtime {
public:
    void demarrer(RappelsTransportRealtime rappels) override;
    void envoyer(const QString &texte) override;
    void fermer() override;

    // The client's "one received message" callback; call it without holding anything, since
    // the client sends from inside it.
    std::function<void(const QString &)> surTexte() const;
    // The sent texts that are JSON objects, in sending order.
    QList<QJsonObject> payloads() const;
    // The "type" of each payload, "?" when it is not a text.
    QStringList types() const;
    bool ferme() const;

private:
    mutable QMutex verrou;
    RappelsTransportRealtime rappels;
    QStringList sorties;
    bool fermeture = false;
};
