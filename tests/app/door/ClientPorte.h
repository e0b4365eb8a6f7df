#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include "support/Attente.h"

#include <functional>

#include <sys/socket.h>

// A raw loopback client for the door's tests. The door runs on this thread's event loop,
// so the client never blocks: it spins the loop until what it waits for has happened.
namespace clientporte {

using wxtest::attendre;

// Sends the chunks one after the other (the loop runs between them, so the door sees
// them as separate reads) and returns everything received until the door closes. With
// `finir`, the client then ends its sending side: the door sees the end of the stream.
inline QByteArray echanger(quint16 port, const QList<QByteArray> &morceaux, int ms = 5000, bool finir = false)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    if (!attendre([&] { return client.state() == QAbstractSocket::ConnectedState; }, ms))
        return {};
    QByteArray recu;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] { recu += client.readAll(); });
    for (const QByteArray &morceau : morceaux) {
        client.write(morceau);
        attendre([&] { return client.bytesToWrite() == 0; }, ms);
        QTest::qWait(20);
    }
    if (finir)
        ::shutdown(int(client.socketDescriptor()), SHUT_WR);
    attendre([&] { return client.state() == QAbstractSocket::UnconnectedState; }, ms);
    recu += client.readAll();
    return recu;
}

inline QByteArray envoyerPuisFinir(quint16 port, const QByteArray &octets)
{
    return echanger(port, {octets}, 5000, true);
}

inline QByteArray requete(const QByteArray &token, const QByteArray &corps,
                          const QByteArray &ligne = "POST /action HTTP/1.1")
{
    QByteArray r = ligne + "\r\nHost: 127.0.0.1\r\n";
    if (!token.isNull())
        r += "Authorization: Bearer " + token + "\r\n";
    r += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(corps.size()) +
         "\r\n\r\n" + corps;
    return r;
}

inline QByteArray statut(const QByteArray &reponse)
{
    return reponse.left(reponse.indexOf("\r\n"));
}

inline QByteArray corps(const QByteArray &reponse)
{
    const qsizetype fin = reponse.indexOf("\r\n\r\n");
    return fin < 0 ? QByteArray() : reponse.mid(fin + 4);
}

} // namespace clientporte
