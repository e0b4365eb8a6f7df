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
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <functional>
#include <limits>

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
// It owns itself and goes away when the socket closes, whether or not the door still exists.
class Connexion : public QObject {
public:
    Connexion(QTcpSocket *socket, QString token, LimitesPorte limites, Routeur routeur)
        : m_socket(socket), m_token(std::move(token)), m_limites(limites), m_routeur(std::move(routeur))
    {
        m_socket->setParent(this);
        // What a client sends beyond one request is never read: keep it in the kernel.
        m_socket->setReadBufferSize(m_limites.tailleMax + tailleMorceau);
        m_delai.setSingleShot(true);
        // The whole request must arrive within the limit; a stalled client is cut off.
        QObject::connect(&m_delai, &QTimer::timeout, this, [this] { m_socket->abort(); });
        QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] { lire(); });
        QObject::connect(m_socket, &QTcpSocket::disconnected, this, [this] { surFermeture(); });
        m_delai.start(m_limites.lecture);
        lire();
    }

private:
    void lire()
    {
        while (!m_lu && m_socket->bytesAvailable() > 0) {
            m_tampon += m_socket->read(tailleMorceau);
            if (m_tampon.size() > m_limites.tailleMax)
                fini(std::nullopt);
            else if (PorteCommande::estComplete(m_tampon))
                fini(m_tampon);
        }
    }

    void surFermeture()
    {
        if (!m_lu) {
            // The peer finished sending (or the read failed) before a complete request.
            m_lu = true;
            m_delai.stop();
        }
        deleteLater();
    }

    void fini(std::optional<QByteArray> donnees)
    {
        m_lu = true;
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
        if (m_repondu)
            return;
        m_repondu = true;
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            deleteLater();
            return;
        }
        // A client that does not take its reply is cut off.
        QObject::disconnect(&m_delai, nullptr, this, nullptr);
        QObject::connect(&m_delai, &QTimer::timeout, this, [this] { m_socket->abort(); });
        m_delai.start(m_limites.envoi);
        m_socket->write(PorteCommande::reponseHTTP(statut, corps));
        m_socket->disconnectFromHost();
    }

    QTcpSocket *m_socket;
    QString m_token;
    LimitesPorte m_limites;
    Routeur m_routeur;
    QTimer m_delai;
    QByteArray m_tampon;
    bool m_lu = false;
    bool m_repondu = false;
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
    auto *listener = new QTcpServer(this);
    if (!listener->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(lcPorte, "Porte de commande : écoute impossible.");
        delete listener;
        return;
    }
    m_listener = listener;
    connect(listener, &QTcpServer::newConnection, this, &PorteCommande::accepter);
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

void PorteCommande::accepter()
{
    if (!m_listener)
        return;
    while (QTcpSocket *socket = m_listener->nextPendingConnection()) {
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
        socket->setParent(nullptr);
        new Connexion(socket, m_token, m_limites, std::move(routeur));
    }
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
