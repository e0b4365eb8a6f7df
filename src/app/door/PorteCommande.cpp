#include "app/door/PorteCommande.h"

#include "app/door/DossierPrive.h"
#include "kit/door/EndpointPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include "kit/texte/Pliage.h"
#include <QCborMap>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTimer>

#include <array>
#include <functional>
#include <limits>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcPorte, "wx.porte")

namespace {

constexpr qint64 tailleMorceau = 65'536;

using Routeur = std::function<void(const QString &action, const QString &json, ExecuteurPorte::Repondre)>;

std::optional<QString> utf8Strict(QByteArrayView octets)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur(octets);
    if (decodeur.hasError())
        return std::nullopt;
    return texte;
}

// An optional sign then decimal digits; anything else, or an overflow, is 0.
qint64 longueurDeclaree(const QString &valeur)
{
    QStringView v(valeur);
    bool negatif = false;
    if (!v.isEmpty() && (v.front() == u'+' || v.front() == u'-')) {
        negatif = v.front() == u'-';
        v = v.mid(1);
    }
    if (v.isEmpty())
        return 0;
    qint64 n = 0;
    for (const QChar c : v) {
        if (c < u'0' || c > u'9')
            return 0;
        const int chiffre = c.unicode() - u'0';
        if (n > (std::numeric_limits<qint64>::max() - chiffre) / 10)
            return 0;
        n = n * 10 + chiffre;
    }
    return negatif ? -n : n;
}

QByteArray corpsErreur(const QString &erreur)
{
    return ReponsePorte::echec(erreur).versJSON();
}

// One accepted connection: reads one request, hands it over, sends one reply, closes.
// It owns itself and goes away once the connection is closed, whether or not the door
// still exists. It works on the socket itself rather than through QTcpSocket, which closes
// the whole connection as soon as the peer has finished sending: a client that sends a
// partial request and then closes its side still gets its "requête illisible".
class Connexion : public QObject {
public:
    Connexion(int fd, QString token, LimitesPorte limites, Routeur routeur)
        : m_fd(fd), m_token(std::move(token)), m_limites(limites), m_routeur(std::move(routeur)),
          m_lecture(fd, QSocketNotifier::Read), m_ecriture(fd, QSocketNotifier::Write)
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        m_ecriture.setEnabled(false);
        QObject::connect(&m_lecture, &QSocketNotifier::activated, this, [this] { lire(); });
        QObject::connect(&m_ecriture, &QSocketNotifier::activated, this, [this] { envoyer(); });
        m_delai.setSingleShot(true);
        // The whole request must arrive within the limit; a stalled client is cut off.
        QObject::connect(&m_delai, &QTimer::timeout, this, [this] { fermer(); });
        m_delai.start(m_limites.lecture);
        lire();
    }

    ~Connexion() override
    {
        m_lecture.setEnabled(false);
        m_ecriture.setEnabled(false);
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    enum class Phase { lecture, execution, envoi, vidange, fermee };

    void lire()
    {
        std::array<char, tailleMorceau> morceau{};
        while (m_phase == Phase::lecture || m_phase == Phase::vidange) {
            const ssize_t n = ::recv(m_fd, morceau.data(), morceau.size(), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (m_phase == Phase::vidange) {
                // The reply is out; what the client still sends is dropped until it closes.
                if (n <= 0)
                    fermer();
                continue;
            }
            if (n == 0) {
                // The peer finished sending: what arrived is the request.
                fini(m_tampon);
                return;
            }
            if (n < 0) {
                fini(std::nullopt);
                return;
            }
            m_tampon.append(morceau.data(), n);
            if (m_tampon.size() > m_limites.tailleMax)
                fini(std::nullopt);
            else if (PorteCommande::estComplete(m_tampon))
                fini(m_tampon);
        }
    }

    void fini(std::optional<QByteArray> donnees)
    {
        m_phase = Phase::execution;
        // Nothing more is read while the verb runs: what the client sends waits in the kernel.
        m_lecture.setEnabled(false);
        m_delai.stop();
        m_tampon.clear();
        servir(donnees);
    }

    void servir(const std::optional<QByteArray> &donnees)
    {
        const auto requete = donnees ? PorteCommande::analyser(*donnees) : std::nullopt;
        if (!requete) {
            repondre("400 Bad Request", corpsErreur(QStringLiteral("requête illisible")));
            return;
        }
        if (requete->methode != u"POST" || requete->chemin != u"/action") {
            repondre("404 Not Found", corpsErreur(QStringLiteral("route inconnue")));
            return;
        }
        if (!requete->token || !PorteCommande::memeJeton(*requete->token, m_token)) {
            repondre("401 Unauthorized", corpsErreur(QStringLiteral("jeton refusé")));
            return;
        }
        const auto lu = LecteurJSON::lire(requete->corps);
        const QCborMap objet = lu && lu->isMap() ? lu->toMap() : QCborMap();
        const QCborValue action = objet.value(QStringLiteral("action"));
        if (objet.isEmpty() || !action.isString()) {
            repondre("400 Bad Request", corpsErreur(QStringLiteral("action manquante")));
            return;
        }
        const QByteArray json = EcrivainJSON::ecrire(QCborValue(objet)).value_or(QByteArrayLiteral("{}"));
        QPointer<Connexion> moi(this);
        m_routeur(action.toString(), QString::fromUtf8(json), [moi](ReponsePorte reponse) {
            if (moi)
                moi->repondre("200 OK", reponse.versJSON());
        });
    }

    void repondre(QByteArrayView statut, QByteArrayView corps)
    {
        if (m_phase != Phase::execution)
            return;
        m_phase = Phase::envoi;
        // A client that does not take its reply is cut off.
        m_delai.start(m_limites.envoi);
        m_sortie = PorteCommande::reponseHTTP(statut, corps);
        envoyer();
    }

    void envoyer()
    {
        while (m_phase == Phase::envoi && m_envoye < m_sortie.size()) {
            const ssize_t n = ::send(m_fd, m_sortie.constData() + m_envoye,
                                     size_t(m_sortie.size() - m_envoye), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                m_ecriture.setEnabled(true);
                return;
            }
            if (n < 0) {
                // The client has gone: the late reply fails quietly.
                fermer();
                return;
            }
            m_envoye += n;
        }
        if (m_phase != Phase::envoi)
            return;
        m_ecriture.setEnabled(false);
        // Closing with unread bytes would reset the connection and could destroy the reply
        // before the client reads it: end our side, then drop what the client still sends
        // until it closes (within the sending limit).
        ::shutdown(m_fd, SHUT_WR);
        m_phase = Phase::vidange;
        m_lecture.setEnabled(true);
        lire();
    }

    void fermer()
    {
        if (m_phase == Phase::fermee)
            return;
        m_phase = Phase::fermee;
        m_delai.stop();
        m_lecture.setEnabled(false);
        m_ecriture.setEnabled(false);
        deleteLater();
    }

    int m_fd;
    QString m_token;
    LimitesPorte m_limites;
    Routeur m_routeur;
    QSocketNotifier m_lecture;
    QSocketNotifier m_ecriture;
    QTimer m_delai;
    QByteArray m_tampon;
    QByteArray m_sortie;
    qsizetype m_envoye = 0;
    Phase m_phase = Phase::lecture;
};

// The listener hands each accepted socket to a connection of ours.
class EcouteurPorte : public QTcpServer {
public:
    std::function<void(int)> accepter;

protected:
    void incomingConnection(qintptr fd) override
    {
        if (accepter)
            accepter(int(fd));
        else
            ::close(int(fd));
    }
};

} // namespace

PorteCommande::PorteCommande(ExecuteurPorte *executeur, LimitesPorte limites, QObject *parent)
    : QObject(parent), m_gardien(dynamic_cast<QObject *>(executeur)), m_faible(!m_gardien.isNull()),
      m_executeur(executeur), m_limites(limites), m_token(nouveauToken())
{
}

PorteCommande::~PorteCommande()
{
    arreter();
}

void PorteCommande::demarrer()
{
    if (m_listener)
        return;
    auto *listener = new EcouteurPorte;
    listener->setParent(this);
    listener->accepter = [this](int fd) { accepter(fd); };
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(lcPorte, "Porte de commande : écoute impossible.");
        delete listener;
        return;
    }
    m_listener = listener;
    // A listener that fails for good takes the door down with its endpoint file.
    connect(listener, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError e) {
        if (e != QAbstractSocket::TemporaryError && e != QAbstractSocket::SocketResourceError)
            arreter();
    });
    publierEndpoint();
}

void PorteCommande::arreter()
{
    const bool ecoutait = m_listener != nullptr;
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    if (m_endpointPublie) {
        // A door started since may already have replaced the file: only ours is removed.
        const auto present = PorteControle::lireEndpoint();
        if (present && present->port == m_port && memeJeton(present->token, m_token))
            QFile::remove(PorteControle::cheminEndpoint());
        m_endpointPublie = false;
    }
    if (ecoutait)
        emit arretee();
}

bool PorteCommande::ecoute() const
{
    return m_listener && m_listener->isListening();
}

quint16 PorteCommande::port() const
{
    return ecoute() ? m_listener->serverPort() : 0;
}

void PorteCommande::publierEndpoint()
{
    if (!ecoute() || m_listener->serverPort() == 0)
        return;
    m_port = m_listener->serverPort();
    DossierPrive::assurer(PorteControle::dossierSupport());
    const EndpointPorte endpoint{.host = QStringLiteral("127.0.0.1"),
                                 .pid = QCoreApplication::applicationPid(),
                                 .port = m_port,
                                 .token = m_token};
    const auto ecrit = PorteControle::ecrireEndpoint(endpoint);
    if (!ecrit) {
        qCWarning(lcPorte).noquote()
            << QStringLiteral("Porte de commande : endpoint non publié (%1).").arg(ecrit.error());
        return;
    }
    m_endpointPublie = true;
    emit endpointEcrit();
}

void PorteCommande::accepter(int fd)
{
    QPointer<QObject> gardien = m_gardien;
    ExecuteurPorte *executeur = m_executeur;
    const bool faible = m_faible;
    Routeur routeur = [gardien, executeur, faible](const QString &action, const QString &json,
                                                   ExecuteurPorte::Repondre repondre) {
        const CommandeControle commande = CommandeControle::decoder(action, json);
        if (!executeur || (faible && gardien.isNull())) {
            repondre(ReponsePorte::echec(QStringLiteral("aucun exécuteur branché")));
            return;
        }
        executeur->executer(commande, std::move(repondre));
    };
    new Connexion(fd, m_token, m_limites, std::move(routeur));
}

QString PorteCommande::nouveauToken()
{
    std::array<quint32, 8> mots{};
    QRandomGenerator::system()->fillRange(mots.data(), mots.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(mots.data()), qsizetype(sizeof(mots))).toBase64());
}

bool PorteCommande::memeJeton(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        difference |= static_cast<unsigned char>(x[i] ^ y[i]);
    return difference == 0;
}

std::optional<qsizetype> PorteCommande::finEntete(QByteArrayView donnees)
{
    const qsizetype i = donnees.indexOf(QByteArrayView("\r\n\r\n"));
    if (i < 0)
        return std::nullopt;
    return i + 4;
}

std::optional<QString> PorteCommande::valeurEntete(const QString &entete, const QString &nom)
{
    const QStringList lignes = entete.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &ligne : lignes) {
        const qsizetype deuxPoints = ligne.indexOf(u':');
        if (deuxPoints < 0)
            continue;
        if (Pliage::rognerEspacesTabs(ligne.left(deuxPoints)).toLower() == nom)
            return Pliage::rognerEspacesTabs(ligne.mid(deuxPoints + 1));
    }
    return std::nullopt;
}

bool PorteCommande::estComplete(QByteArrayView donnees)
{
    const auto fin = finEntete(donnees);
    if (!fin)
        return false;
    const QString entete = utf8Strict(donnees.first(*fin)).value_or(QString());
    const qint64 longueur =
        longueurDeclaree(valeurEntete(entete, QStringLiteral("content-length")).value_or(QString()));
    return donnees.size() - *fin >= longueur;
}

std::optional<PorteCommande::Requete> PorteCommande::analyser(QByteArrayView donnees)
{
    const auto fin = finEntete(donnees);
    if (!fin)
        return std::nullopt;
    const auto entete = utf8Strict(donnees.first(*fin));
    if (!entete)
        return std::nullopt;
    const QString ligneRequete = entete->left(entete->indexOf(QStringLiteral("\r\n")));
    const QStringList mots = ligneRequete.split(u' ', Qt::SkipEmptyParts);
    if (mots.size() < 2)
        return std::nullopt;

    Requete requete{.methode = mots[0], .chemin = mots[1], .token = std::nullopt, .corps = {}};
    if (const auto autorisation = valeurEntete(*entete, QStringLiteral("authorization"))) {
        if (autorisation->toLower().startsWith(QStringLiteral("bearer ")))
            requete.token = Pliage::rognerEspacesTabs(autorisation->mid(7));
    }
    requete.corps = donnees.sliced(*fin).toByteArray();
    return requete;
}

QByteArray PorteCommande::reponseHTTP(QByteArrayView statut, QByteArrayView corps)
{
    QByteArray octets;
    octets.reserve(statut.size() + corps.size() + 128);
    octets += "HTTP/1.1 ";
    octets += statut;
    octets += "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: ";
    octets += QByteArray::number(corps.size());
    octets += "\r\nConnection: close\r\n\r\n";
    octets += corps;
    return octets;
}
