#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

// A stand-in control door for tests: a loopback server in the test process that records
// every request it reads and answers with a canned reply, at once, late, or never.
// Header-only and free of moc so any suite can include it.
namespace wxtest {

struct RequetePorte {
    QByteArray methode;
    QByteArray chemin;
    QMap<QByteArray, QByteArray> entetes; // names lower-cased
    QByteArray corps;
};

class PorteFactice {
public:
    enum class Mode { Immediate, Tardive, Muette };

    PorteFactice()
    {
        m_serveur = std::make_unique<QTcpServer>();
        m_serveur->listen(QHostAddress::LocalHost, 0);
        QObject::connect(m_serveur.get(), &QTcpServer::newConnection, m_serveur.get(),
                         [this] { accueillir(); });
    }

    quint16 port() const { return m_serveur->serverPort(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/action").arg(port())); }

    // The reply every request gets: status and body (a Content-Length reply).
    void repondre(int statut, const QByteArray &corps)
    {
        m_statut = statut;
        m_corps = corps;
        m_brut.clear();
    }
    // Bytes written as they are, then the connection is closed (for non-HTTP answers).
    void repondreBrut(const QByteArray &octets) { m_brut = octets; }
    void mode(Mode m, int retardMs = 0)
    {
        m_mode = m;
        m_retardMs = retardMs;
    }

    const QList<RequetePorte> &requetes() const { return m_requetes; }
    int connexions() const { return m_connexions; }
    // Late answers whose moment has come, whether or not the client still listened.
    int tardivesParties() const { return m_tardivesParties; }

private:
    void accueillir()
    {
        while (QTcpSocket *socket = m_serveur->nextPendingConnection()) {
            ++m_connexions;
            auto tampon = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, tampon] {
                *tampon += socket->readAll();
                if (auto requete = lire(*tampon)) {
                    m_requetes << *requete;
                    tampon->clear();
                    traiter(socket);
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    static std::optional<RequetePorte> lire(const QByteArray &tampon)
    {
        const qsizetype fin = tampon.indexOf("\r\n\r\n");
        if (fin < 0)
            return std::nullopt;
        RequetePorte requete;
        const QList<QByteArray> lignes = tampon.left(fin).split('\n');
        const QList<QByteArray> premiere = lignes.front().trimmed().split(' ');
        requete.methode = premiere.value(0);
        requete.chemin = premiere.value(1);
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const qsizetype dp = lignes[i].indexOf(':');
            if (dp > 0)
                requete.entetes.insert(lignes[i].left(dp).trimmed().toLower(),
                                       lignes[i].mid(dp + 1).trimmed());
        }
        const qsizetype longueur = requete.entetes.value("content-length", "0").toLongLong();
        if (tampon.size() - (fin + 4) < longueur)
            return std::nullopt;
        requete.corps = tampon.mid(fin + 4, longueur);
        return requete;
    }

    void traiter(QTcpSocket *socket)
    {
        if (m_mode == Mode::Muette)
            return;
        if (m_mode == Mode::Tardive) {
            QPointer<QTcpSocket> garde(socket);
            // Precise: a coarse timer may fire early and blur a test of a client's bound.
            QTimer::singleShot(m_retardMs, Qt::PreciseTimer, m_serveur.get(), [this, garde] {
                ++m_tardivesParties;
                if (garde)
                    envoyer(garde);
            });
            return;
        }
        envoyer(socket);
    }

    void envoyer(QTcpSocket *socket)
    {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (!m_brut.isEmpty()) {
            socket->write(m_brut);
        } else {
            socket->write("HTTP/1.1 " + QByteArray::number(m_statut) +
                          " X\r\nContent-Type: application/json\r\n"
                          "Content-Length: " +
                          QByteArray::number(m_corps.size()) + "\r\nConnection: close\r\n\r\n" + m_corps);
        }
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_serveur;
    QList<RequetePorte> m_requetes;
    int m_connexions = 0;
    int m_tardivesParties = 0;
    int m_statut = 200;
    QByteArray m_corps = R"({"ok":true})";
    QByteArray m_brut;
    Mode m_mode = Mode::Immediate;
    int m_retardMs = 0;
};

} // namespace wxtest
