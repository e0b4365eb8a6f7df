#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include "support/Attente.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A raw loopback client for the door's tests. The door executes its verbs on this thread's
// event loop, so the client never blocks: it spins the loop until what it waits for has
// happened.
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

// A blocking raw loopback connection, -1 when it fails. With `delai`, connect gives up after
// it, when the door leaves newcomers in the kernel's queue.
inline int connecter(quint16 port, std::chrono::milliseconds delai = {})
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (delai.count() > 0) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(delai).count();
        timeval tv{.tv_sec = time_t(us / 1'000'000), .tv_usec = suseconds_t(us % 1'000'000)};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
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

// A client on a thread of its own that trickles bytes with a pause between them, as a
// hostile local process would, while the test thread goes on serving the door's verbs. It
// notes what came back and when the door closed the connection.
class Goutteur {
public:
    Goutteur(quint16 port, QByteArray entete, QByteArray goutte, std::chrono::milliseconds pause)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(port);
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Timed from before connect: the door may accept (and start its deadline) before a
        // busy machine hands connect's return back to this thread.
        m_debut = std::chrono::steady_clock::now();
        m_connecte = ::connect(m_fd, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0;
        m_fil = std::thread([this, entete = std::move(entete), goutte = std::move(goutte), pause] {
            if (!m_connecte)
                return;
            bool envoye = ::send(m_fd, entete.constData(), size_t(entete.size()), MSG_NOSIGNAL) >= 0;
            while (!m_arret) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, int(pause.count())) > 0) {
                    char tampon[4096];
                    const ssize_t n = ::recv(m_fd, tampon, sizeof tampon, 0);
                    if (n <= 0) {
                        // The door has answered or given up: end our side too, as a client does.
                        ::shutdown(m_fd, SHUT_WR);
                        break;
                    }
                    std::lock_guard verrou(m_mutex);
                    m_recu.append(tampon, n);
                    continue;
                }
                if (envoye && !goutte.isEmpty())
                    envoye = ::send(m_fd, goutte.constData(), size_t(goutte.size()), MSG_NOSIGNAL) >= 0;
            }
            m_fin = std::chrono::steady_clock::now();
            m_ferme = true;
        });
    }

    ~Goutteur()
    {
        m_arret = true;
        m_fil.join();
        ::close(m_fd);
    }

    bool connecte() const { return m_connecte; }
    // The door has closed the connection.
    bool ferme() const { return m_ferme; }
    std::chrono::milliseconds duree() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_fin - m_debut);
    }
    QByteArray recu() const
    {
        std::lock_guard verrou(m_mutex);
        return m_recu;
    }

private:
    int m_fd = -1;
    bool m_connecte = false;
    std::atomic<bool> m_arret{false};
    std::atomic<bool> m_ferme{false};
    std::chrono::steady_clock::time_point m_debut;
    std::chrono::steady_clock::time_point m_fin;
    mutable std::mutex m_mutex;
    QByteArray m_recu;
    std::thread m_fil;
};

} // namespace clientporte
