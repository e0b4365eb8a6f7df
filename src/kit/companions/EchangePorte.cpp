#include "kit/companions/EchangePorte.h"

#include <QDeadlineTimer>
#include <QStringDecoder>

#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace EchangePorte {

namespace {

constexpr qsizetype enteteMax = 64 * 1024;

// The answer as it arrives: status line and headers, then a body framed by its length,
// by chunks, or by the close.
class LecteurReponse {
public:
    enum class Etat { enCours, complete, tropGrande, illisible };

    explicit LecteurReponse(qsizetype maximum) : m_maximum(maximum) {}

    Etat ajouter(QByteArrayView octets)
    {
        if (m_etat != Etat::enCours)
            return m_etat;
        m_brut.append(octets);
        if (m_finEntete < 0 && !lireEntete())
            return m_etat;
        if (m_morceaux)
            return decouper();
        if (m_longueur) {
            if (m_brut.size() >= *m_longueur)
                finir(m_brut.first(*m_longueur));
        } else if (m_brut.size() > m_maximum) {
            m_etat = Etat::tropGrande;
        }
        return m_etat;
    }

    // The peer closed: an answer framed by the close is complete, any other is cut short.
    Etat finDuFlux()
    {
        if (m_etat != Etat::enCours)
            return m_etat;
        if (m_finEntete >= 0 && !m_morceaux && !m_longueur)
            finir(m_brut);
        else
            m_etat = Etat::illisible;
        return m_etat;
    }

    int statut() const { return m_statut; }
    const QByteArray &corps() const { return m_corps; }

private:
    bool lireEntete()
    {
        const qsizetype fin = m_brut.indexOf("\r\n\r\n");
        if (fin < 0) {
            if (m_brut.size() > enteteMax)
                m_etat = Etat::illisible;
            return false;
        }
        const QList<QByteArray> lignes = m_brut.left(fin).split('\n');
        const QList<QByteArray> statut = lignes.front().trimmed().split(' ');
        bool ok = false;
        const int code = statut.size() >= 2 && statut[0].startsWith("HTTP/") ? statut[1].toInt(&ok) : 0;
        if (!ok || code < 100 || code > 999) {
            m_etat = Etat::illisible;
            return false;
        }
        m_statut = code;
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            const QByteArray ligne = lignes[i].trimmed();
            const qsizetype deuxPoints = ligne.indexOf(':');
            if (deuxPoints <= 0)
                continue;
            const QByteArray nom = ligne.left(deuxPoints).trimmed().toLower();
            const QByteArray valeur = ligne.mid(deuxPoints + 1).trimmed();
            if (nom == "content-length") {
                bool lu = false;
                const qlonglong n = valeur.toLongLong(&lu);
                if (lu && n >= 0)
                    m_longueur = n;
            } else if (nom == "transfer-encoding") {
                // The last coding applied says how the body is framed.
                m_morceaux = valeur.split(',').last().trimmed().toLower() == "chunked";
            }
        }
        m_finEntete = fin + 4;
        m_brut.remove(0, m_finEntete);
        // Chunks frame the body whatever a Content-Length says.
        if (m_morceaux)
            m_longueur.reset();
        if (m_longueur && *m_longueur > m_maximum) {
            m_etat = Etat::tropGrande;
            return false;
        }
        return true;
    }

    // Consumes whole chunks from the front of m_brut: "size[;ext]" CR LF, data, CR LF; a
    // zero size, then trailers up to an empty line, ends the body.
    Etat decouper()
    {
        for (;;) {
            const qsizetype finLigne = m_brut.indexOf("\r\n");
            if (finLigne < 0) {
                if (m_brut.size() > enteteMax)
                    m_etat = Etat::illisible;
                return m_etat;
            }
            if (m_fin) {
                // Trailers: ignored, up to the empty line.
                const bool vide = finLigne == 0;
                m_brut.remove(0, finLigne + 2);
                if (vide) {
                    finir(m_corps);
                    return m_etat;
                }
                continue;
            }
            QByteArray taille = m_brut.left(finLigne);
            if (const qsizetype pv = taille.indexOf(';'); pv >= 0)
                taille.truncate(pv);
            bool ok = false;
            const qlonglong n = taille.trimmed().toLongLong(&ok, 16);
            if (!ok || n < 0) {
                m_etat = Etat::illisible;
                return m_etat;
            }
            if (n == 0) {
                m_fin = true;
                m_brut.remove(0, finLigne + 2);
                continue;
            }
            if (m_corps.size() + n > m_maximum) {
                m_etat = Etat::tropGrande;
                return m_etat;
            }
            if (m_brut.size() < finLigne + 2 + n + 2)
                return m_etat;
            if (m_brut.mid(finLigne + 2 + n, 2) != "\r\n") {
                m_etat = Etat::illisible;
                return m_etat;
            }
            m_corps.append(m_brut.mid(finLigne + 2, n));
            m_brut.remove(0, finLigne + 2 + n + 2);
        }
    }

    void finir(const QByteArray &corps)
    {
        m_corps = corps;
        m_etat = Etat::complete;
    }

    qsizetype m_maximum;
    QByteArray m_brut; // after the header: what is not yet the body
    QByteArray m_corps;
    qsizetype m_finEntete = -1;
    int m_statut = -1;
    std::optional<qsizetype> m_longueur;
    bool m_morceaux = false;
    bool m_fin = false;
    Etat m_etat = Etat::enCours;
};

// Waits for `evenements` on `fd` within the deadline; false on time-out or cancellation.
bool attendre(int fd, short evenements, const QDeadlineTimer &echeance, const Annulation *annulation)
{
    for (;;) {
        pollfd attentes[2] = {{fd, evenements, 0}, {annulation ? annulation->descripteur() : -1, POLLIN, 0}};
        const qint64 reste = echeance.remainingTime();
        if (reste == 0)
            return false;
        const int n = ::poll(attentes, annulation ? 2 : 1, int(std::min<qint64>(reste, 60'000)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || attentes[1].revents)
            return false;
        if (n > 0)
            return true;
    }
}

int connecter(const QUrl &url, const QDeadlineTimer &echeance, const Annulation *annulation)
{
    addrinfo indices{};
    indices.ai_socktype = SOCK_STREAM;
    indices.ai_flags = AI_NUMERICSERV;
    addrinfo *adresses = nullptr;
    const QByteArray hote = url.host(QUrl::FullyEncoded).toUtf8();
    const QByteArray port = QByteArray::number(url.port(80));
    if (::getaddrinfo(hote.constData(), port.constData(), &indices, &adresses) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = adresses; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            int erreur = errno;
            if (erreur == EINPROGRESS && attendre(fd, POLLOUT, echeance, annulation)) {
                socklen_t taille = sizeof erreur;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erreur, &taille);
            }
            if (erreur != 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    ::freeaddrinfo(adresses);
    return fd;
}

Coffre echanger(int fd, const QByteArray &requete, const QDeadlineTimer &echeance, const Annulation *annulation,
                qsizetype maximum)
{
    for (qsizetype envoye = 0; envoye < requete.size();) {
        const ssize_t n = ::send(fd, requete.constData() + envoye, size_t(requete.size() - envoye), MSG_NOSIGNAL);
        if (n > 0) {
            envoye += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && attendre(fd, POLLOUT, echeance, annulation))
            continue;
        return {};
    }
    LecteurReponse lecteur(maximum);
    char tampon[65536];
    LecteurReponse::Etat etat = LecteurReponse::Etat::enCours;
    while (etat == LecteurReponse::Etat::enCours) {
        const ssize_t n = ::recv(fd, tampon, sizeof tampon, 0);
        if (n > 0)
            etat = lecteur.ajouter(QByteArrayView(tampon, n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            etat = lecteur.finDuFlux();
        else if (errno == EAGAIN && !attendre(fd, POLLIN, echeance, annulation))
            return {}; // time-out or cancelled: no answer
    }
    switch (etat) {
    case LecteurReponse::Etat::complete:
        return Coffre{lecteur.corps(), lecteur.statut()};
    case LecteurReponse::Etat::tropGrande:
        return Coffre{.reponse = std::nullopt, .statut = lecteur.statut(), .tropGrande = true};
    default:
        return {};
    }
}

// The request on a connected socket, which it closes.
Coffre posterSur(int fd, const QUrl &url, const QString &jeton, const QByteArray &corps,
                 const QDeadlineTimer &echeance, const Annulation *annulation, qsizetype maximum)
{
    QByteArray chemin = url.path(QUrl::FullyEncoded).toUtf8();
    if (chemin.isEmpty())
        chemin = "/";
    if (url.hasQuery())
        chemin += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray hote = url.host(QUrl::FullyEncoded).toUtf8();
    if (url.port() >= 0)
        hote += ':' + QByteArray::number(url.port());

    QByteArray requete;
    requete.reserve(256 + corps.size());
    requete += "POST " + chemin + " HTTP/1.1\r\n";
    requete += "Host: " + hote + "\r\n";
    requete += "Authorization: Bearer " + jeton.toUtf8() + "\r\n";
    requete += "Content-Type: application/json\r\n";
    requete += "Content-Length: " + QByteArray::number(corps.size()) + "\r\n";
    requete += "Connection: close\r\n\r\n";
    requete += corps;
    const Coffre coffre = echanger(fd, requete, echeance, annulation, maximum);
    ::close(fd);
    return coffre;
}

} // namespace

QString messageTropGrande()
{
    return QStringLiteral("La réponse de la porte dépasse 16 Mio : elle n'est pas lue.");
}

Annulation::Annulation() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

Annulation::~Annulation()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void Annulation::annuler() const
{
    const quint64 un = 1;
    [[maybe_unused]] const auto n = ::write(m_fd, &un, sizeof un);
}

bool Annulation::annulee() const
{
    pollfd attente{m_fd, POLLIN, 0};
    return ::poll(&attente, 1, 0) > 0;
}

QString adresse(const EndpointPorte &endpoint)
{
    return QStringLiteral("http://%1:%2").arg(endpoint.host).arg(endpoint.port);
}

QUrl urlAction(const EndpointPorte &endpoint)
{
    return QUrl(adresse(endpoint) + QStringLiteral("/action"), QUrl::StrictMode);
}

std::optional<QString> texte(const QByteArray &corps)
{
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString lu = decodeur.decode(corps);
    if (decodeur.hasError())
        return std::nullopt;
    return lu;
}

Coffre poster(const QUrl &url, const QString &jeton, const QByteArray &corps, std::chrono::milliseconds delai,
              const Annulation *annulation, qsizetype maximum)
{
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty())
        return {};
    const QDeadlineTimer echeance(delai);
    const int fd = connecter(url, echeance, annulation);
    if (fd < 0)
        return {};
    return posterSur(fd, url, jeton, corps, echeance, annulation, maximum);
}

Coffre posterAuxPortes(const QList<EndpointPorte> &portes, const QByteArray &corps, std::chrono::milliseconds delai,
                       const Annulation *annulation)
{
    for (const EndpointPorte &porte : portes) {
        if (annulation && annulation->annulee())
            break;
        const QUrl url = urlAction(porte);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        const QDeadlineTimer echeance(delai);
        if (const int fd = connecter(url, echeance, annulation); fd >= 0)
            return posterSur(fd, url, porte.token, corps, echeance, annulation, reponseMax);
    }
    return {};
}

} // namespace EchangePorte
