// banc-charge: load for the door's benchmarks, one connection per request as the
// companions make them. Several threads, each an epoll loop over its share of clients.
//
//   banc-charge ouvert <port> <jeton> <clients> <requêtes/s> <secondes>
//       open loop: request i is due at i / rate, whoever is free; its latency counts from
//       when it was due, so a stall of the server is not hidden by the clients waiting.
//   banc-charge ferme <port> <jeton> <clients> <secondes>
//       closed loop: each client sends its next request as soon as the last is answered.
//   banc-charge rafale <port> <jeton> <clients>
//       every client sends one request at the same instant.
//
// Prints one line: requetes=… erreurs=… rps=… p50=… p99=… max=… (milliseconds), and why
// requests failed when some did.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <queue>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;
using Instant = Horloge::time_point;

enum class Mode { ouvert, ferme, rafale };

struct Reglage {
    Mode mode = Mode::ferme;
    int port = 0;
    std::string requete;
    int clients = 0;
    double debit = 0; // requests per second, all clients together (open loop)
    double secondes = 0;
    Instant debut;
};

struct Client {
    int index = 0;
    int fd = -1;
    bool occupe = false;
    long prochaine = 0; // open loop: the next request of this client, as a global index
    Instant du;         // when the request under way was due
    std::string recu;
    bool envoye = false;
};

// Why a request failed: no connection, no answer in time, cut before an answer, or an
// answer other than 200 (the door's 503 when full, for one).
enum class Echec { connexion, delai, coupure, statut, nombre };

struct Bilan {
    long requetes = 0;
    long erreurs = 0;
    long echecs[int(Echec::nombre)] = {};
    std::vector<double> latences;
};

constexpr int delaiMaxMs = 30'000;

class Fil {
public:
    Fil(const Reglage &r, std::vector<int> indices) : m_r(r), m_ep(::epoll_create1(EPOLL_CLOEXEC))
    {
        for (int i : indices) {
            Client c;
            c.index = i;
            c.prochaine = i;
            m_clients.push_back(c);
        }
    }

    Bilan tourner()
    {
        const Instant fin = m_r.debut + std::chrono::duration_cast<Horloge::duration>(
                                            std::chrono::duration<double>(m_r.secondes));
        const long totalOuvert = m_r.mode == Mode::ouvert ? long(m_r.debit * m_r.secondes) : 0;
        for (size_t c = 0; c < m_clients.size(); ++c) {
            if (m_r.mode == Mode::ouvert) {
                if (m_clients[c].prochaine < totalOuvert)
                    m_dus.push({du(m_clients[c].prochaine), c});
            } else {
                m_dus.push({m_r.debut, c});
            }
        }
        epoll_event evs[256];
        while (!m_dus.empty() || m_enCours > 0) {
            int attente = -1;
            if (!m_dus.empty())
                attente = int(std::max<long>(0, std::chrono::ceil<std::chrono::milliseconds>(m_dus.top().first - Horloge::now()).count()));
            if (m_enCours > 0)
                attente = attente < 0 ? 100 : std::min(attente, 100);
            const int n = ::epoll_wait(m_ep, evs, 256, attente);
            for (int i = 0; i < n; ++i)
                evenement(m_clients[evs[i].data.u64], evs[i].events, fin, totalOuvert);
            const Instant maintenant = Horloge::now();
            while (!m_dus.empty() && m_dus.top().first <= maintenant) {
                const auto [quand, c] = m_dus.top();
                m_dus.pop();
                if (!m_clients[c].occupe)
                    commencer(m_clients[c], quand);
            }
            for (Client &c : m_clients)
                if (c.occupe && maintenant - c.du > std::chrono::milliseconds(delaiMaxMs))
                    terminer(c, Echec::delai, fin, totalOuvert);
        }
        return m_bilan;
    }

private:
    Instant du(long i) const
    {
        return m_r.debut + std::chrono::duration_cast<Horloge::duration>(std::chrono::duration<double>(double(i) / m_r.debit));
    }

    void commencer(Client &c, Instant quand)
    {
        c.occupe = true;
        c.du = quand;
        c.recu.clear();
        c.envoye = false;
        c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(uint16_t(m_r.port));
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ++m_enCours;
        if (c.fd < 0 || (::connect(c.fd, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0 && errno != EINPROGRESS)) {
            terminer(c, Echec::connexion, {}, 0);
            return;
        }
        epoll_event ev{};
        ev.events = EPOLLOUT | EPOLLIN;
        ev.data.u64 = uint64_t(&c - m_clients.data());
        ::epoll_ctl(m_ep, EPOLL_CTL_ADD, c.fd, &ev);
    }

    void evenement(Client &c, uint32_t e, Instant fin, long totalOuvert)
    {
        if (!c.occupe)
            return;
        if (!c.envoye && (e & EPOLLOUT)) {
            int err = 0;
            socklen_t l = sizeof err;
            ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &l);
            if (err != 0 || ::send(c.fd, m_r.requete.data(), m_r.requete.size(), MSG_NOSIGNAL) != ssize_t(m_r.requete.size())) {
                terminer(c, Echec::connexion, fin, totalOuvert);
                return;
            }
            c.envoye = true;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = uint64_t(&c - m_clients.data());
            ::epoll_ctl(m_ep, EPOLL_CTL_MOD, c.fd, &ev);
            return;
        }
        if (e & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
            char tampon[4096];
            for (;;) {
                const ssize_t n = ::recv(c.fd, tampon, sizeof tampon, 0);
                if (n > 0) {
                    c.recu.append(tampon, size_t(n));
                    continue;
                }
                if (n < 0 && errno == EAGAIN)
                    return;
                // The server closes after its reply: the exchange is over.
                const bool repondu = c.recu.rfind("HTTP/1.1 ", 0) == 0;
                if (repondu && c.recu.rfind("HTTP/1.1 200 ", 0) != 0)
                    terminer(c, Echec::statut, fin, totalOuvert);
                else if (n == 0 && repondu)
                    terminer(c, std::nullopt, fin, totalOuvert);
                else
                    terminer(c, Echec::coupure, fin, totalOuvert);
                return;
            }
        }
    }

    void terminer(Client &c, std::optional<Echec> echec, Instant fin, long totalOuvert)
    {
        const Instant maintenant = Horloge::now();
        if (c.fd >= 0)
            ::close(c.fd);
        c.fd = -1;
        c.occupe = false;
        --m_enCours;
        const bool compte = m_r.mode != Mode::ferme || c.du < fin;
        if (compte) {
            ++m_bilan.requetes;
            if (!echec) {
                m_bilan.latences.push_back(std::chrono::duration<double, std::milli>(maintenant - c.du).count());
            } else {
                ++m_bilan.erreurs;
                ++m_bilan.echecs[int(*echec)];
            }
        }
        if (m_r.mode == Mode::ouvert) {
            c.prochaine += m_r.clients;
            if (c.prochaine < totalOuvert) {
                const Instant suivant = du(c.prochaine);
                if (suivant <= maintenant)
                    commencer(c, suivant); // late: its latency counts from when it was due
                else
                    m_dus.push({suivant, size_t(&c - m_clients.data())});
            }
        } else if (m_r.mode == Mode::ferme && maintenant < fin) {
            commencer(c, maintenant);
        }
    }

    const Reglage &m_r;
    int m_ep;
    std::vector<Client> m_clients;
    std::priority_queue<std::pair<Instant, size_t>, std::vector<std::pair<Instant, size_t>>, std::greater<>> m_dus;
    int m_enCours = 0;
    Bilan m_bilan;
};

double centile(std::vector<double> &v, double p)
{
    if (v.empty())
        return 0;
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + long(i), v.end());
    return v[i];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage : banc-charge ouvert|ferme|rafale <port> <jeton> <clients> [requêtes/s] [secondes]\n");
        return 2;
    }
    Reglage r;
    const std::string mode = argv[1];
    r.mode = mode == "ouvert" ? Mode::ouvert : mode == "rafale" ? Mode::rafale : Mode::ferme;
    r.port = std::atoi(argv[2]);
    const std::string jeton = argv[3];
    r.clients = std::atoi(argv[4]);
    if (r.mode == Mode::ouvert) {
        r.debit = std::atof(argc > 5 ? argv[5] : "1000");
        r.secondes = std::atof(argc > 6 ? argv[6] : "10");
    } else if (r.mode == Mode::ferme) {
        r.secondes = std::atof(argc > 5 ? argv[5] : "5");
    }
    const std::string corps = R"({"action":"etat"})";
    r.requete = "POST /action HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(r.port) + "\r\nAuthorization: Bearer " +
                jeton + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) +
                "\r\nConnection: close\r\n\r\n" + corps;

    // A thousand clients at once need a thousand descriptors.
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);

    const int nFils = std::min(4, r.clients);
    std::vector<std::vector<int>> parts(static_cast<size_t>(nFils));
    for (int i = 0; i < r.clients; ++i)
        parts[size_t(i % nFils)].push_back(i);
    r.debut = Horloge::now() + std::chrono::milliseconds(50);
    std::vector<Bilan> bilans(static_cast<size_t>(nFils));
    std::vector<std::thread> fils;
    for (int f = 0; f < nFils; ++f)
        fils.emplace_back([&, f] { bilans[size_t(f)] = Fil(r, parts[size_t(f)]).tourner(); });
    for (auto &f : fils)
        f.join();
    const double ecoule = std::chrono::duration<double>(Horloge::now() - r.debut).count();

    Bilan total;
    for (Bilan &b : bilans) {
        total.requetes += b.requetes;
        total.erreurs += b.erreurs;
        for (int e = 0; e < int(Echec::nombre); ++e)
            total.echecs[e] += b.echecs[e];
        total.latences.insert(total.latences.end(), b.latences.begin(), b.latences.end());
    }
    const double duree = r.mode == Mode::rafale ? ecoule : r.secondes;
    const double rps = double(total.latences.size()) / duree;
    const double p50 = centile(total.latences, 0.50);
    const double p99 = centile(total.latences, 0.99);
    const double max = total.latences.empty() ? 0 : *std::max_element(total.latences.begin(), total.latences.end());
    std::printf("requetes=%ld erreurs=%ld rps=%.0f p50=%.3f p99=%.3f max=%.3f", total.requetes, total.erreurs, rps,
                p50, p99, max);
    if (total.erreurs > 0)
        std::printf(" (connexion %ld, délai %ld, coupure %ld, statut %ld)", total.echecs[0], total.echecs[1],
                    total.echecs[2], total.echecs[3]);
    std::printf("\n");
    return 0;
}
