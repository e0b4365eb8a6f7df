#include "kit/socle/Echange.h"

#include "kit/socle/Texte.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SocleEchange {

namespace {

constexpr size_t enteteMax = 64 * 1024;

std::string_view rognerAscii(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || (t.front() >= '\t' && t.front() <= '\r')))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || (t.back() >= '\t' && t.back() <= '\r')))
        t.remove_suffix(1);
    return t;
}

// A whole signed decimal (or hexadecimal, "0x" allowed) number, as QByteArray::toLongLong
// reads one.
std::optional<long long> nombre(std::string_view t, int base)
{
    t = rognerAscii(t);
    bool negatif = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negatif = t.front() == '-';
        t.remove_prefix(1);
    }
    if (base == 16 && (t.starts_with("0x") || t.starts_with("0X")))
        t.remove_prefix(2);
    if (t.empty() || t.front() == '+' || t.front() == '-')
        return std::nullopt;
    long long n = 0;
    const auto [fin, erreur] = std::from_chars(t.data(), t.data() + t.size(), n, base);
    if (erreur != std::errc() || fin != t.data() + t.size())
        return std::nullopt;
    return negatif ? -n : n;
}

// The answer as it arrives: status line and headers, then a body framed by its length,
// by chunks, or by the close.
class LecteurReponse {
public:
    enum class Etat { enCours, complete, tropGrande, illisible };

    explicit LecteurReponse(size_t maximum) : m_maximum(maximum) {}

    Etat ajouter(std::string_view octets)
    {
        if (m_etat != Etat::enCours)
            return m_etat;
        m_brut.append(octets);
        if (!m_enteteLu && !lireEntete())
            return m_etat;
        if (m_morceaux)
            return decouper();
        if (m_longueur) {
            if (m_brut.size() >= *m_longueur)
                finir(m_brut.substr(0, *m_longueur));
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
        if (m_enteteLu && !m_morceaux && !m_longueur)
            finir(m_brut);
        else
            m_etat = Etat::illisible;
        return m_etat;
    }

    int statut() const { return m_statut; }
    std::string &corps() { return m_corps; }

private:
    bool lireEntete()
    {
        const size_t fin = m_brut.find("\r\n\r\n");
        if (fin == std::string::npos) {
            if (m_brut.size() > enteteMax)
                m_etat = Etat::illisible;
            return false;
        }
        const std::string_view entete = std::string_view(m_brut).substr(0, fin);
        size_t debutLigne = 0;
        size_t finLigne = entete.find('\n');
        const std::string_view premiere = rognerAscii(entete.substr(0, finLigne));
        // "HTTP/x.y" then the code, the words split at single spaces.
        const size_t espace = premiere.find(' ');
        std::optional<long long> code;
        if (espace != std::string_view::npos && premiere.starts_with("HTTP/")) {
            const std::string_view reste = premiere.substr(espace + 1);
            code = nombre(reste.substr(0, reste.find(' ')), 10);
        }
        if (!code || *code < 100 || *code > 999) {
            m_etat = Etat::illisible;
            return false;
        }
        m_statut = int(*code);
        while (finLigne != std::string_view::npos) {
            debutLigne = finLigne + 1;
            finLigne = entete.find('\n', debutLigne);
            const std::string_view ligne = rognerAscii(
                entete.substr(debutLigne, finLigne == std::string_view::npos ? std::string_view::npos
                                                                             : finLigne - debutLigne));
            const size_t deuxPoints = ligne.find(':');
            if (deuxPoints == std::string_view::npos || deuxPoints == 0)
                continue;
            const std::string nom = SocleTexte::minuscules(rognerAscii(ligne.substr(0, deuxPoints)));
            const std::string_view valeur = rognerAscii(ligne.substr(deuxPoints + 1));
            if (nom == "content-length") {
                if (const auto n = nombre(valeur, 10); n && *n >= 0)
                    m_longueur = size_t(*n);
            } else if (nom == "transfer-encoding") {
                // The last coding applied says how the body is framed.
                const size_t virgule = valeur.rfind(',');
                m_morceaux = SocleTexte::minuscules(rognerAscii(
                                 virgule == std::string_view::npos ? valeur : valeur.substr(virgule + 1))) ==
                             "chunked";
            }
        }
        m_enteteLu = true;
        m_brut.erase(0, fin + 4);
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
            const size_t finLigne = m_brut.find("\r\n");
            if (finLigne == std::string::npos) {
                if (m_brut.size() > enteteMax)
                    m_etat = Etat::illisible;
                return m_etat;
            }
            if (m_fin) {
                // Trailers: ignored, up to the empty line.
                const bool vide = finLigne == 0;
                m_brut.erase(0, finLigne + 2);
                if (vide) {
                    m_etat = Etat::complete;
                    return m_etat;
                }
                continue;
            }
            std::string_view taille = std::string_view(m_brut).substr(0, finLigne);
            if (const size_t pv = taille.find(';'); pv != std::string_view::npos)
                taille = taille.substr(0, pv);
            const auto n = nombre(taille, 16);
            if (!n || *n < 0) {
                m_etat = Etat::illisible;
                return m_etat;
            }
            if (*n == 0) {
                m_fin = true;
                m_brut.erase(0, finLigne + 2);
                continue;
            }
            const size_t longueur = size_t(*n);
            if (m_corps.size() + longueur > m_maximum) {
                m_etat = Etat::tropGrande;
                return m_etat;
            }
            if (m_brut.size() < finLigne + 2 + longueur + 2)
                return m_etat;
            if (m_brut.compare(finLigne + 2 + longueur, 2, "\r\n") != 0) {
                m_etat = Etat::illisible;
                return m_etat;
            }
            m_corps.append(m_brut, finLigne + 2, longueur);
            m_brut.erase(0, finLigne + 2 + longueur + 2);
        }
    }

    void finir(std::string corps)
    {
        m_corps = std::move(corps);
        m_etat = Etat::complete;
    }

    size_t m_maximum;
    std::string m_brut; // after the header: what is not yet the body
    std::string m_corps;
    bool m_enteteLu = false;
    int m_statut = -1;
    std::optional<size_t> m_longueur;
    bool m_morceaux = false;
    bool m_fin = false;
    Etat m_etat = Etat::enCours;
};

// Waits for `evenements` on `fd` within the deadline; false on time-out or cancellation.
bool attendre(int fd, short evenements, Horloge::time_point echeance, int annulation)
{
    for (;;) {
        pollfd attentes[2] = {{fd, evenements, 0}, {annulation, POLLIN, 0}};
        const auto reste = std::chrono::ceil<std::chrono::milliseconds>(echeance - Horloge::now()).count();
        if (reste <= 0)
            return false;
        const int n = ::poll(attentes, annulation >= 0 ? 2 : 1, int(std::min<long long>(reste, 60'000)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || attentes[1].revents)
            return false;
        if (n > 0)
            return true;
    }
}

} // namespace

int connecter(const std::string &hote, int port, Horloge::time_point echeance, int annulation)
{
    addrinfo indices{};
    indices.ai_socktype = SOCK_STREAM;
    indices.ai_flags = AI_NUMERICSERV;
    addrinfo *adresses = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(hote.c_str(), service.c_str(), &indices, &adresses) != 0)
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

Coffre posterSur(int fd, std::string_view chemin, std::string_view hoteEntete, std::string_view jeton,
                 std::string_view corps, Horloge::time_point echeance, int annulation, size_t maximum)
{
    std::string requete;
    requete.reserve(256 + corps.size());
    requete.append("POST ").append(chemin).append(" HTTP/1.1\r\n");
    requete.append("Host: ").append(hoteEntete).append("\r\n");
    requete.append("Authorization: Bearer ").append(jeton).append("\r\n");
    requete.append("Content-Type: application/json\r\n");
    requete.append("Content-Length: ").append(std::to_string(corps.size())).append("\r\n");
    requete.append("Connection: close\r\n\r\n");
    requete.append(corps);

    const auto echanger = [&]() -> Coffre {
        for (size_t envoye = 0; envoye < requete.size();) {
            const ssize_t n = ::send(fd, requete.data() + envoye, requete.size() - envoye, MSG_NOSIGNAL);
            if (n > 0) {
                envoye += size_t(n);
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
                etat = lecteur.ajouter(std::string_view(tampon, size_t(n)));
            else if (n == 0 || (errno != EAGAIN && errno != EINTR))
                etat = lecteur.finDuFlux();
            else if (errno == EAGAIN && !attendre(fd, POLLIN, echeance, annulation))
                return {}; // time-out or cancelled: no answer
        }
        switch (etat) {
        case LecteurReponse::Etat::complete:
            return Coffre{std::move(lecteur.corps()), lecteur.statut()};
        case LecteurReponse::Etat::tropGrande:
            return Coffre{.reponse = std::nullopt, .statut = lecteur.statut(), .tropGrande = true};
        default:
            return {};
        }
    };
    Coffre coffre = echanger();
    ::close(fd);
    return coffre;
}

} // namespace SocleEchange
