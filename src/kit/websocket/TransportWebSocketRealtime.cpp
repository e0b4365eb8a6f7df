#include "kit/websocket/TransportWebSocketRealtime.h"

#include "kit/temps/Horloge.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QWebSocket>

struct TransportWebSocketRealtime::Etat {
    QMutex lock; // guards rappels only; callbacks are called after it is released
    RappelsTransportRealtime rappels;

    RappelsTransportRealtime lire()
    {
        const QMutexLocker garde(&lock);
        return rappels;
    }
};

// Owns the socket, on its thread; every member is touched there only.
class TransportWebSocketRealtime::Pilote final : public QObject {
public:
    Pilote(const QUrl &url, const QString &apiKey, std::shared_ptr<Horloge> horloge,
           std::shared_ptr<Etat> etat)
        : url(url), cle(apiKey.toUtf8()),
          horloge(horloge ? std::move(horloge) : std::shared_ptr<Horloge>(Horloge::systeme())),
          etat(std::move(etat)), socket(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this))
    {
        connect(socket, &QWebSocket::connected, this, [this] { surConnexion(); });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this](const QString &texte) { livrer(texte); });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &octets) {
            // Invalid UTF-8 is delivered as the empty text, never with replacement characters.
            QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString texte = decodeur(octets);
            livrer(decodeur.hasError() ? QString() : texte);
        });
        connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                [this](QAbstractSocket::SocketError) {
                    terminer((connecte ? QStringLiteral("connexion au fournisseur perdue : ")
                                       : QStringLiteral("connexion au fournisseur impossible : ")) +
                             socket->errorString());
                });
        connect(socket, &QWebSocket::disconnected, this, [this] {
            const QString raison = socket->closeReason();
            terminer(QStringLiteral("connexion au fournisseur fermée (code %1%2)")
                         .arg(int(socket->closeCode()))
                         .arg(raison.isEmpty() ? QString() : QStringLiteral(" : ") + raison));
        });
    }

    void lancer()
    {
        if (demarre || ferme)
            return;
        demarre = true;
        if (!adressePermise(url)) {
            terminer(
                QStringLiteral("Connexion refusée : la clé ne part que sur une connexion chiffrée (wss://) "
                               "ou vers cette machine."));
            return;
        }
        QNetworkRequest requete(url);
        requete.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + cle);
        delai = horloge->apres(std::chrono::seconds(delaiPoigneeDeMainSecondes), [this] {
            if (connecte || fini)
                return;
            terminer(QStringLiteral("connexion au fournisseur impossible : pas de réponse en %1 s")
                         .arg(delaiPoigneeDeMainSecondes));
            socket->abort();
        });
        socket->open(requete);
    }

    void envoyer(const QString &texte)
    {
        if (fini || ferme)
            return;
        if (!connecte) {
            attente.append(texte);
            return;
        }
        if (socket->sendTextMessage(texte) <= 0 && !texte.isEmpty()) {
            const auto rappels = etat->lire();
            rappels.surErreurEnvoi(QStringLiteral("envoi au fournisseur impossible : ") +
                                   socket->errorString());
        }
    }

    void fermer()
    {
        ferme = true;
        attente.clear();
        delai.reset();
        // Before the opening handshake there is no WebSocket to close: a close frame would be
        // written to a socket still connecting.
        if (!connecte)
            socket->abort();
        else if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->close(QWebSocketProtocol::CloseCodeGoingAway);
    }

private:
    void surConnexion()
    {
        delai.reset();
        connecte = true;
        const QStringList enAttente = std::exchange(attente, {});
        for (const QString &texte : enAttente)
            envoyer(texte);
    }

    void livrer(const QString &texte)
    {
        if (fini)
            return;
        const auto rappels = etat->lire();
        rappels.surTexte(texte);
    }

    // The connection is gone: said once, and nothing is received after.
    void terminer(const QString &description)
    {
        if (fini)
            return;
        fini = true;
        delai.reset();
        attente.clear();
        const auto rappels = etat->lire();
        rappels.surChute(description);
    }

    const QUrl url;
    const QByteArray cle;
    const std::shared_ptr<Horloge> horloge;
    const std::shared_ptr<Etat> etat;
    QWebSocket *socket;
    std::unique_ptr<Echeance> delai;
    QStringList attente;
    bool demarre = false;
    bool connecte = false;
    bool ferme = false;
    bool fini = false;
};

namespace {

template <typename F> void poster(QObject *cible, F action)
{
    QMetaObject::invokeMethod(cible, std::move(action), Qt::QueuedConnection);
}

} // namespace

TransportWebSocketRealtime::TransportWebSocketRealtime(const QUrl &url, const QString &apiKey,
                                                       std::shared_ptr<Horloge> horloge)
    : etat(std::make_shared<Etat>()), pilote(new Pilote(url, apiKey, std::move(horloge), etat))
{
}

TransportWebSocketRealtime::~TransportWebSocketRealtime()
{
    {
        const QMutexLocker garde(&etat->lock);
        etat->rappels = {};
    }
    pilote->deleteLater();
}

void TransportWebSocketRealtime::demarrer(RappelsTransportRealtime rappels)
{
    {
        const QMutexLocker garde(&etat->lock);
        etat->rappels = std::move(rappels);
    }
    Pilote *p = pilote;
    poster(p, [p] { p->lancer(); });
}

void TransportWebSocketRealtime::envoyer(const QString &texte)
{
    Pilote *p = pilote;
    poster(p, [p, texte] { p->envoyer(texte); });
}

void TransportWebSocketRealtime::fermer()
{
    Pilote *p = pilote;
    poster(p, [p] { p->fermer(); });
}

bool TransportWebSocketRealtime::adressePermise(const QUrl &url)
{
    const QString schema = url.scheme().toLower();
    if (schema == u"wss")
        return !url.host().isEmpty();
    if (schema != u"ws")
        return false;
    const QString hote = url.host().toLower();
    return hote == u"localhost" || QHostAddress(hote).isLoopback();
}
