#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

// What every brain that speaks HTTP shares: one network manager per thread, replies that end
// with their owner, and the few readings of a reply the cascade relies on.
namespace HTTPCerveau {

// One per thread, kept for the process: connections to a service are reused.
QNetworkAccessManager &reseau();

struct Effaceur {
    void operator()(QNetworkReply *r) const;
};
// Aborted when dropped unfinished.
using Reponse = std::unique_ptr<QNetworkReply, Effaceur>;

std::optional<int> statut(QNetworkReply *r);
// The transport failure as the cascade reads it; Qt's own time-out is an aborted transfer.
QString detailTransport(QNetworkReply *r);
std::optional<QString> utf8(const QByteArray &octets);
// A key travels only over https, or in clear to this machine.
bool adresseSure(const QUrl &url);
// Under the test harness nothing leaves this machine: a service that is not on loopback is
// refused before any connection, so a test that forgot its stand-in fails at once.
bool refuseeSousTest(const QUrl &url);
// The detail of that refusal.
QString detailRefusSousTest();
// What a server or the network layer says is shown to the user: never with the key in it.
QString masquer(QString texte, const std::optional<QString> &cle);

} // namespace HTTPCerveau
