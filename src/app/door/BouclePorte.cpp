#include "app/door/BouclePorte.h"

#include "app/door/BudgetPorte.h"
#include "app/door/LecteurRequete.h"
#include "kit/door/ReponsePorte.h"
#include "kit/json/EcrivainJSON.h"
#include "kit/json/LecteurJSON.h"

#include <QCborMap>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QObject>
#include <QThread>

#include <array>
#include <atomic>
#include <deque>
#include <chrono>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(lcPorte)

namespace BouclePorte {

struct Compteurs {
    std::atomic<int> connexions{0};
    std::atomic<qint64> octets{0};
};

namespace {

using Horloge = std::chrono::steady_clock;

constexpr quint64 idReveil = 0;
constexpr quint64 bitEcoute = quint64(1) << 63;
// Bounded work per wake-up: a flood of connections or a chatty client waits its turn.
constexpr int acceptesParTour = 64;
constexpr int lecturesVidangeParTour = 4;
constexpr qsizetype tailleMorceau = 65'536;
// A busy door hands its requests over, and the GUI thread its replies back, this many at a
// time rather than a whole turn's worth at once: each side starts on the first ones while the
// other is still at the rest. Fewer would cost a lock and a wake-up for little.
constexpr int parPassage = 16;

QByteArray corpsErreur(const QString &erreur)
{
    return ReponsePorte::echec(erreur).versJSON();
}

// Where the door thread posts its batches: an object of the GUI thread, gone with the
// application object (after the door thread has been joined).
class Relais : public QObject {
public:
    using QObject::QObject;
};

enum class Phase { lecture, execution, envoi, vidange };

struct Connexion {
    Connexion(int fd, quint64 guichet, LecteurRequete lecteur) : fd(fd), guichet(guichet), lecteur(std::move(lecteur)) {}

    int fd = -1;
    quint64 guichet = 0;
    Phase phase = Phase::lecture;
    LecteurRequete lecteur;
    bool enteteVerifiee = false;
    bool sursis = false; // let in past the door's bound for a moment
    bool surplus = false; // bytes came after the request, or the reply is early
    qint64 compte = 0; // bytes of this connection counted in its door's total
    QByteArray sortie;
    qsizetype envoye = 0;
    Horloge::time_point echeance = Horloge::time_point::max();
    Horloge::time_point finLecture = Horloge::time_point::max(); // the whole request's deadline
    uint32_t evenements = 0;
};

// The open connections, in places reused as connections end, so accepting one allocates
// nothing. An id names a place and the place's generation: a late reply or deadline for a
// connection that has ended finds nobody, even once its place serves another.
class Connexions {
public:
    Connexion *find(quint64 id)
    {
        const quint64 rang = (id & 0xffff'ffffu) - 1;
        if (rang >= m_places.size())
            return nullptr;
        Place &place = m_places[size_t(rang)];
        return place.occupee && place.id == id ? &*place.connexion : nullptr;
    }
    Connexion &at(quint64 id) { return *find(id); }
    bool contains(quint64 id) { return find(id) != nullptr; }

    // The new connection's id, never 0, never with the listener's bit.
    std::pair<quint64, Connexion &> creer(int fd, quint64 guichet, LecteurRequete lecteur)
    {
        size_t rang;
        if (!m_libres.empty()) {
            rang = m_libres.back();
            m_libres.pop_back();
        } else {
            rang = m_places.size();
            m_places.emplace_back();
        }
        Place &place = m_places[rang];
        place.generation = (place.generation + 1) & 0x3fff'ffffu;
        place.id = (quint64(place.generation) << 32) | quint64(rang + 1);
        place.connexion.emplace(fd, guichet, std::move(lecteur));
        place.occupee = true;
        return {place.id, *place.connexion};
    }

    void erase(quint64 id)
    {
        if (!find(id))
            return;
        const size_t rang = size_t((id & 0xffff'ffffu) - 1);
        Place &place = m_places[rang];
        place.connexion.reset();
        place.occupee = false;
        m_libres.push_back(rang);
    }

    template <class F> void pourChacune(F f)
    {
        for (Place &place : m_places)
            if (place.occupee)
                f(*place.connexion);
    }

private:
    struct Place {
        std::optional<Connexion> connexion;
        quint64 id = 0;
        quint32 generation = 0;
        bool occupee = false;
    };
    std::deque<Place> m_places; // a deque: a connection does not move while others arrive
    std::vector<size_t> m_libres;
};

struct GuichetInterne {
    int fd = -1;
    LimitesPorte limites;
    QString token;
    std::shared_ptr<const Livraison> livraison; // shared with the batches in flight, not copied
    Panne panne;
    std::shared_ptr<Compteurs> compteurs;
    int connexions = 0;
    int enLecture = 0; // still sending their request: what a client without the token can hold
    int enSursis = 0;  // of those, let in past the bound for a moment
    qint64 octets = 0;
    bool ouvert = true;
    bool ecoute = true; // the listener is watched
    std::deque<std::pair<quint64, Horloge::time_point>> arrivees; // accepted, oldest first
    QList<Demande> lot;
};

struct Echeance {
    Horloge::time_point quand;
    quint64 connexion;
    bool operator>(const Echeance &autre) const { return quand > autre.quand; }
};

struct Reponse {
    quint64 connexion;
    QByteArray octets;
};

class Moteur;

// Guards g_moteur and the queues the other threads fill.
std::mutex g_mutex;
Moteur *g_moteur = nullptr;
std::atomic<quint64> g_prochainGuichet{1};
// While a batch is being carried out on the GUI thread, its replies are gathered here and
// handed back together: one lock and one wake-up for the batch, not one per request.
thread_local std::vector<Reponse> *t_reponses = nullptr;

void poserReponses(std::vector<Reponse> reponses);

class Moteur {
public:
    Moteur()
        : m_epoll(::epoll_create1(EPOLL_CLOEXEC)), m_reveil(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
          m_morceau(size_t(tailleMorceau))
    {
        QObject *application = QCoreApplication::instance();
        m_relais = new Relais(application && application->thread() == QThread::currentThread() ? application
                                                                                                 : nullptr);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = idReveil;
        if (m_epoll >= 0 && m_reveil >= 0 && ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_reveil, &ev) == 0)
            m_fil = std::thread([this] { tourner(); });
    }

    ~Moteur()
    {
        m_connexions.pourChacune([](Connexion &c) { ::close(c.fd); });
        for (auto &[id, g] : m_guichets)
            if (g.ouvert)
                ::close(g.fd);
        for (int fd : {m_epoll, m_reveil})
            if (fd >= 0)
                ::close(fd);
        delete m_relais;
    }

    bool enMarche() const { return m_fil.joinable(); }

    void arreter()
    {
        m_arret = true;
        reveiller();
        if (m_fil.joinable())
            m_fil.join();
    }

    // Under g_mutex.
    void commander(std::function<void()> commande)
    {
        const bool vide = m_commandes.empty() && m_reponses.empty();
        m_commandes.push_back(std::move(commande));
        if (vide)
            reveiller();
    }
    void ajouterReponses(std::vector<Reponse> &reponses)
    {
        const bool vide = m_commandes.empty() && m_reponses.empty();
        if (m_reponses.empty())
            m_reponses.swap(reponses);
        else
            std::move(reponses.begin(), reponses.end(), std::back_inserter(m_reponses));
        if (vide)
            reveiller();
    }

    // Door-thread side of `ouvrir`: runs as a command.
    void ajouterGuichet(quint64 id, GuichetInterne guichet)
    {
        m_budget = BudgetPorte::duProcessus();
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = id | bitEcoute;
        const int fd = guichet.fd;
        auto [it, nouveau] = m_guichets.try_emplace(id, std::move(guichet));
        if (!nouveau || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0)
            tomberEnPanne(id);
    }

    void retirerGuichet(quint64 id)
    {
        const auto it = m_guichets.find(id);
        if (it == m_guichets.end() || !it->second.ouvert)
            return;
        ::close(it->second.fd);
        it->second.ouvert = false;
        oublierSiFini(id);
    }

private:
    void reveiller()
    {
        const quint64 un = 1;
        [[maybe_unused]] const auto n = ::write(m_reveil, &un, sizeof un);
    }

    void tourner()
    {
        // Named as the door's serial queue is, for whoever looks at the process's threads.
        ::pthread_setname_np(::pthread_self(), "porte-commande");
        std::array<epoll_event, 256> evenements{};
        while (!m_arret) {
            const int n = ::epoll_wait(m_epoll, evenements.data(), int(evenements.size()), delaiAvantEcheance());
            for (int i = 0; i < n; ++i) {
                traiter(evenements[size_t(i)]);
                if ((i + 1) % parPassage == 0)
                    livrer();
            }
            const Horloge::time_point maintenant = Horloge::now();
            expirer(maintenant);
            if (m_reprise <= maintenant)
                reprendreEcoute();
            livrer();
        }
    }

    void traiter(const epoll_event &ev)
    {
        const quint64 id = ev.data.u64;
        if (id == idReveil) {
            quint64 compte = 0;
            [[maybe_unused]] const auto n = ::read(m_reveil, &compte, sizeof compte);
            std::vector<std::function<void()>> commandes;
            std::vector<Reponse> reponses;
            {
                std::lock_guard verrou(g_mutex);
                commandes.swap(m_commandes);
                reponses.swap(m_reponses);
            }
            for (auto &commande : commandes)
                commande();
            for (Reponse &r : reponses)
                commencerEnvoi(r.connexion, std::move(r.octets));
            return;
        }
        if (id & bitEcoute) {
            accepter(id & ~bitEcoute);
            return;
        }
        Connexion *c = m_connexions.find(id);
        if (!c)
            return;
        const uint32_t e = ev.events;
        switch (c->phase) {
        case Phase::lecture:
            lire(id);
            break;
        case Phase::execution:
            // The client gave up while its verb runs: the late reply will find nobody.
            if (e & (EPOLLHUP | EPOLLERR))
                fermer(id);
            // Nothing more is read while the verb runs: what the client sends waits in the
            // kernel. Watched no more until the reply, so it does not wake the loop again.
            else {
                c->surplus = true;
                surveiller(*c, id, 0);
            }
            break;
        case Phase::envoi:
            if (e & (EPOLLHUP | EPOLLERR))
                fermer(id);
            else if (e & EPOLLOUT)
                envoyer(id);
            break;
        case Phase::vidange:
            vidanger(id);
            break;
        }
    }

    void accepter(quint64 guichet)
    {
        const auto git = m_guichets.find(guichet);
        if (git == m_guichets.end() || !git->second.ouvert)
            return;
        for (int i = 0; i < acceptesParTour; ++i) {
            GuichetInterne &g = m_guichets.at(guichet);
            // Only connections still sending their request count: a request handed over is
            // being served. A newcomer to a full door is not judged by its first read (a
            // companion connects, then writes): it takes the place of the oldest client still
            // without its token, or waits a moment past the bound. When those moments are all
            // taken too, newcomers wait in the kernel's queue.
            const bool plein = g.enLecture >= g.limites.connexionsMax;
            if (plein && g.enSursis >= g.limites.connexionsMax) {
                surveillerEcoute(guichet, g, false);
                m_reprise = std::min(m_reprise, Horloge::now() + std::chrono::milliseconds(10));
                return;
            }
            int fd = ::accept4(g.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                switch (errno) {
                case EINTR:
                case ECONNABORTED:
                case EPROTO:
                case EPERM:
                case ENETDOWN:
                case ENOPROTOOPT:
                case EHOSTDOWN:
                case ENONET:
                case EHOSTUNREACH:
                case EOPNOTSUPP:
                case ENETUNREACH:
                    continue;
                case EMFILE:
                case ENFILE:
                    // No abort, no spin: what can go goes, and newcomers wait a moment.
                    m_serre = true;
                    fermerVidanges();
                    suspendreEcoute();
                    return;
                case EAGAIN:
                case ENOBUFS:
                case ENOMEM:
                    return;
                default:
                    tomberEnPanne(guichet);
                    return;
                }
            }
            fd = placer(g, fd);
            if (fd < 0)
                return;
            const quint64 id = accueillir(guichet, fd);
            if (plein && id)
                fairePlace(m_guichets.at(guichet), id);
        }
    }

    // The descriptor accept gave, against the budget: when the table fills, the draining
    // connections go; past the door's ceiling, the oldest client without its token makes room
    // and the newcomer moves down into it, or is turned away while newcomers wait a moment
    // in the kernel's queue. The descriptor kept, or -1.
    int placer(GuichetInterne &g, int fd)
    {
        const BudgetPorte::Place place = m_budget.place(fd, m_tenus + 1);
        m_serre = place != BudgetPorte::Place::libre;
        if (!m_serre)
            return fd;
        fermerVidanges();
        if (place == BudgetPorte::Place::serree)
            return fd;
        if (const quint64 etranger = plusAncienEtranger(g, 0))
            refuserSiEnLecture(etranger);
        const int bas = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (bas >= 0 && m_budget.place(bas, m_tenus + 1) != BudgetPorte::Place::manquante) {
            ::close(fd);
            return bas;
        }
        if (bas >= 0)
            ::close(bas);
        envoyerRefus(fd);
        ::close(fd);
        suspendreEcoute();
        return -1;
    }

    // The newcomer `id` has joined a full door: unless it was served at once, the oldest
    // client still without its token leaves in its place; when none has waited long enough
    // to be sent away, the newcomer has a moment to finish its request.
    void fairePlace(GuichetInterne &g, quint64 id)
    {
        Connexion *c = m_connexions.find(id);
        if (!c || c->phase != Phase::lecture)
            return;
        if (const quint64 etranger = plusAncienEtranger(g, id)) {
            refuserSiEnLecture(etranger);
            return;
        }
        c->sursis = true;
        ++g.enSursis;
        c->echeance = std::min(c->finLecture, Horloge::now() + g.limites.sursis);
        m_echeances.push({c->echeance, id});
    }

    // Its moment is over and its request still not whole: it stays if places have come free
    // meanwhile or someone may leave in its place.
    void finirSursis(quint64 id)
    {
        Connexion &c = m_connexions.at(id);
        GuichetInterne &g = m_guichets.at(c.guichet);
        c.sursis = false;
        --g.enSursis;
        if (c.echeance == c.finLecture) {
            fermer(id); // its whole time is up, as for anyone
            return;
        }
        if (g.enLecture > g.limites.connexionsMax) {
            const quint64 etranger = plusAncienEtranger(g, id);
            if (!etranger) {
                refuserSiEnLecture(id);
                return;
            }
            refuserSiEnLecture(etranger);
        }
        c.echeance = c.finLecture;
        m_echeances.push({c.echeance, id});
    }

    // The connection that has waited longest, past the door's patience, without showing the
    // token, other than `sauf`; 0 when none. Clients past the token keep their place.
    quint64 plusAncienEtranger(GuichetInterne &g, quint64 sauf)
    {
        while (!g.arrivees.empty()) {
            const Connexion *c = m_connexions.find(g.arrivees.front().first);
            if (c && c->phase == Phase::lecture)
                break;
            g.arrivees.pop_front();
        }
        const Horloge::time_point avant = Horloge::now() - g.limites.patience;
        for (const auto &[id, arrivee] : g.arrivees) {
            if (arrivee > avant)
                return 0;
            const Connexion *c = m_connexions.find(id);
            if (c && c->phase == Phase::lecture && !c->enteteVerifiee && id != sauf)
                return id;
        }
        return 0;
    }

    // Their reply is sent; only the client's unread bytes kept them open.
    void fermerVidanges()
    {
        std::deque<quint64> vidanges;
        vidanges.swap(m_vidanges);
        for (const quint64 id : vidanges)
            if (enVidange(id))
                fermer(id);
    }

    // The connection's id, or 0 when it could not be watched.
    quint64 accueillir(quint64 guichet, int fd)
    {
        GuichetInterne &g = m_guichets.at(guichet);
        auto [id, c] = m_connexions.creer(fd, guichet, LecteurRequete(g.limites));
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = id;
        if (::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
            m_connexions.erase(id);
            ::close(fd);
            return 0;
        }
        c.evenements = EPOLLIN;
        ++m_tenus;
        ++g.connexions;
        ++g.enLecture;
        while (!g.arrivees.empty() && !m_connexions.contains(g.arrivees.front().first))
            g.arrivees.pop_front();
        g.arrivees.emplace_back(id, Horloge::now());
        g.compteurs->connexions.store(g.connexions, std::memory_order_relaxed);
        // One deadline from accept for the whole request, however slowly it trickles.
        c.echeance = c.finLecture = Horloge::now() + g.limites.lecture;
        m_echeances.push({c.echeance, id});
        // The request usually came with the connection: no need to wait for the next wake-up.
        lire(id);
        return id;
    }

    // The door is full: a short answer and the connection is closed at once.
    void refuserSiEnLecture(quint64 id)
    {
        const Connexion *c = m_connexions.find(id);
        if (!c || c->phase != Phase::lecture)
            return;
        envoyerRefus(c->fd);
        fermer(id);
    }

    // « porte saturée » on `fd`, which the caller then closes.
    void envoyerRefus(int fd)
    {
        static const QByteArray occupe =
            PorteCommande::reponseHTTP("503 Service Unavailable", corpsErreur(QStringLiteral("porte saturée")));
        [[maybe_unused]] const auto n = ::send(fd, occupe.constData(), size_t(occupe.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        // What the client already sent would turn the close into a reset that may swallow the answer.
        for (int i = 0; i < lecturesVidangeParTour; ++i)
            if (::recv(fd, m_morceau.data(), m_morceau.size(), MSG_DONTWAIT) <= 0)
                break;
    }

    // Out of descriptors: the newcomers wait in the kernel's queue, rather than keep the
    // loop spinning on a listener nobody can take from, until a connection ends or a moment
    // has passed.
    void suspendreEcoute()
    {
        for (auto &[id, g] : m_guichets)
            surveillerEcoute(id, g, false);
        m_reprise = Horloge::now() + std::chrono::milliseconds(100);
    }

    void reprendreEcoute()
    {
        if (m_reprise == Horloge::time_point::max())
            return;
        m_reprise = Horloge::time_point::max();
        for (auto &[id, g] : m_guichets)
            surveillerEcoute(id, g, true);
    }

    void surveillerEcoute(quint64 id, GuichetInterne &g, bool oui)
    {
        if (!g.ouvert || g.ecoute == oui)
            return;
        epoll_event ev{};
        ev.events = oui ? uint32_t(EPOLLIN) : 0u;
        ev.data.u64 = id | bitEcoute;
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, g.fd, &ev);
        g.ecoute = oui;
    }

    void lire(quint64 id)
    {
        Connexion &c = m_connexions.at(id);
        GuichetInterne &g = m_guichets.at(c.guichet);
        const ssize_t n = ::recv(c.fd, m_morceau.data(), m_morceau.size(), 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                return;
            fermer(id);
            return;
        }
        if (n == 0) {
            // The peer finished sending: what arrived is the request.
            c.lecteur.finDuFlux();
        } else {
            if (g.octets + n > g.limites.octetsMax) {
                commencerEnvoi(id, PorteCommande::reponseHTTP("503 Service Unavailable",
                                                             corpsErreur(QStringLiteral("porte saturée"))));
                return;
            }
            c.lecteur.ajouter(QByteArrayView(m_morceau.data(), n));
            compter(c, g, c.lecteur.taille());
        }
        examiner(id);
    }

    void compter(Connexion &c, GuichetInterne &g, qint64 compte)
    {
        g.octets += compte - c.compte;
        c.compte = compte;
        g.compteurs->octets.store(g.octets, std::memory_order_relaxed);
    }

    void examiner(quint64 id)
    {
        Connexion &c = m_connexions.at(id);
        const GuichetInterne &g = m_guichets.at(c.guichet);
        if (c.lecteur.etat() == LecteurRequete::Etat::illisible) {
            repondreIci(id, "400 Bad Request", QStringLiteral("requête illisible"));
            return;
        }
        if (!c.enteteVerifiee && c.lecteur.entete()) {
            // Route and token as soon as the header is whole: no body byte is kept for a
            // client that may not send one.
            c.enteteVerifiee = true;
            const PorteCommande::Entete &e = *c.lecteur.entete();
            if (e.methode != u"POST" || e.chemin != u"/action") {
                repondreIci(id, "404 Not Found", QStringLiteral("route inconnue"));
                return;
            }
            if (!e.token || !PorteCommande::memeJeton(*e.token, g.token)) {
                repondreIci(id, "401 Unauthorized", QStringLiteral("jeton refusé"));
                return;
            }
        }
        if (c.lecteur.etat() == LecteurRequete::Etat::complete)
            servir(id);
    }

    void servir(quint64 id)
    {
        Connexion &c = m_connexions.at(id);
        GuichetInterne &g = m_guichets.at(c.guichet);
        const auto lu = LecteurJSON::lire(c.lecteur.vueCorps());
        liberer(c, g);
        const QCborMap objet = lu && lu->isMap() ? lu->toMap() : QCborMap();
        const QCborValue action = objet.value(QStringLiteral("action"));
        if (objet.isEmpty() || !action.isString()) {
            repondreIci(id, "400 Bad Request", QStringLiteral("action manquante"));
            return;
        }
        quitterLecture(c, g);
        c.phase = Phase::execution;
        c.echeance = Horloge::time_point::max();
        if (g.lot.isEmpty()) {
            m_lots.push_back(c.guichet);
            g.lot.reserve(64); // a busy door hands over dozens at a time
        }
        // The arguments are written out again only for a verb that reads them.
        const std::function<QString()> arguments = [&objet] {
            return QString::fromUtf8(EcrivainJSON::ecrire(QCborValue(objet)).value_or(QByteArrayLiteral("{}")));
        };
        g.lot.append({id, CommandeControle::decoder(action.toString(), arguments)});
    }

    void quitterLecture(Connexion &c, GuichetInterne &g)
    {
        if (c.phase == Phase::lecture) {
            --g.enLecture;
            if (std::exchange(c.sursis, false))
                --g.enSursis;
            reprendreEcoute();
        }
    }

    void liberer(Connexion &c, GuichetInterne &g)
    {
        compter(c, g, 0);
        c.lecteur = LecteurRequete(g.limites);
    }

    void repondreIci(quint64 id, QByteArrayView statut, const QString &erreur)
    {
        commencerEnvoi(id, PorteCommande::reponseHTTP(statut, corpsErreur(erreur)));
    }

    void commencerEnvoi(quint64 id, QByteArray octets)
    {
        Connexion *trouvee = m_connexions.find(id);
        if (!trouvee)
            return; // the client has gone: the late reply fails quietly
        Connexion &c = *trouvee;
        if (c.phase == Phase::envoi || c.phase == Phase::vidange)
            return;
        GuichetInterne &g = m_guichets.at(c.guichet);
        liberer(c, g);
        // Refused before its request was whole, the client may still be sending.
        if (c.phase == Phase::lecture) {
            c.surplus = true;
            quitterLecture(c, g);
        }
        c.phase = Phase::envoi;
        c.sortie = std::move(octets);
        c.envoye = 0;
        // A client that does not take its reply is cut off.
        c.echeance = Horloge::now() + g.limites.envoi;
        m_echeances.push({c.echeance, id});
        envoyer(id);
    }

    void envoyer(quint64 id)
    {
        Connexion &c = m_connexions.at(id);
        while (c.envoye < c.sortie.size()) {
            // The reply is always followed by our end of the connection (close or shutdown),
            // which pushes what MSG_MORE holds back: the reply's last bytes and the FIN then
            // leave in one segment, one packet less to send and take in at every request.
            const ssize_t n = ::send(c.fd, c.sortie.constData() + c.envoye, size_t(c.sortie.size() - c.envoye),
                                     MSG_NOSIGNAL | MSG_MORE);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN) {
                    surveiller(c, id, EPOLLOUT);
                    return;
                }
                fermer(id);
                return;
            }
            c.envoye += n;
        }
        // Closing with unread bytes resets the connection, which could destroy the reply
        // before the client reads it. A client that sent nothing after its request (the usual
        // case) is closed at once; otherwise our side ends and what the client still sends is
        // dropped until it closes (within the sending limit), unless the descriptor table
        // fills: then the descriptor matters more than that reply.
        if (!c.surplus || m_serre) {
            fermer(id);
            return;
        }
        ::shutdown(c.fd, SHUT_WR);
        c.sortie = QByteArray();
        c.phase = Phase::vidange;
        while (!m_vidanges.empty() && !enVidange(m_vidanges.front()))
            m_vidanges.pop_front();
        m_vidanges.push_back(id);
        surveiller(c, id, EPOLLIN);
        vidanger(id);
    }

    bool enVidange(quint64 id)
    {
        const Connexion *c = m_connexions.find(id);
        return c && c->phase == Phase::vidange;
    }

    void vidanger(quint64 id)
    {
        const int fd = m_connexions.at(id).fd;
        for (int i = 0; i < lecturesVidangeParTour; ++i) {
            const ssize_t n = ::recv(fd, m_morceau.data(), m_morceau.size(), 0);
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            fermer(id);
            return;
        }
    }

    void surveiller(Connexion &c, quint64 id, uint32_t evenements)
    {
        if (c.evenements == evenements)
            return;
        epoll_event ev{};
        ev.events = evenements;
        ev.data.u64 = id;
        ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, c.fd, &ev);
        c.evenements = evenements;
    }

    void fermer(quint64 id)
    {
        Connexion *trouvee = m_connexions.find(id);
        if (!trouvee)
            return;
        Connexion &c = *trouvee;
        ::close(c.fd);
        --m_tenus;
        const quint64 guichet = c.guichet;
        if (const auto git = m_guichets.find(guichet); git != m_guichets.end()) {
            GuichetInterne &g = git->second;
            compter(c, g, 0);
            quitterLecture(c, g);
            --g.connexions;
            g.compteurs->connexions.store(g.connexions, std::memory_order_relaxed);
        }
        m_connexions.erase(id);
        oublierSiFini(guichet);
        reprendreEcoute();
    }

    // A closed door is forgotten once its last connection has ended.
    void oublierSiFini(quint64 guichet)
    {
        const auto it = m_guichets.find(guichet);
        if (it != m_guichets.end() && !it->second.ouvert && it->second.connexions == 0 && it->second.lot.isEmpty())
            m_guichets.erase(it);
    }

    void tomberEnPanne(quint64 guichet)
    {
        const auto it = m_guichets.find(guichet);
        if (it == m_guichets.end())
            return;
        GuichetInterne &g = it->second;
        if (g.ouvert) {
            ::close(g.fd);
            g.ouvert = false;
        }
        qCWarning(lcPorte, "Porte de commande : écoute perdue.");
        poster([panne = g.panne] { panne(); });
        oublierSiFini(guichet);
    }

    void expirer(Horloge::time_point maintenant)
    {
        while (!m_echeances.empty() && m_echeances.top().quand <= maintenant) {
            const Echeance e = m_echeances.top();
            m_echeances.pop();
            const Connexion *c = m_connexions.find(e.connexion);
            if (!c || c->echeance != e.quand)
                continue;
            if (c->sursis && c->phase == Phase::lecture)
                finirSursis(e.connexion);
            else
                fermer(e.connexion);
        }
    }

    int delaiAvantEcheance()
    {
        // Entries of connections gone or past that phase are dropped as they surface.
        while (!m_echeances.empty()) {
            const Echeance &e = m_echeances.top();
            const Connexion *c = m_connexions.find(e.connexion);
            if (c && c->echeance == e.quand)
                break;
            m_echeances.pop();
        }
        const Horloge::time_point prochaine =
            std::min(m_reprise, m_echeances.empty() ? Horloge::time_point::max() : m_echeances.top().quand);
        if (prochaine == Horloge::time_point::max())
            return -1;
        const auto reste = prochaine - Horloge::now();
        if (reste <= Horloge::duration::zero())
            return 0;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(reste).count();
        return int(std::min<qint64>(ms, 24 * 3600 * 1000));
    }

    // The completed requests join the GUI thread's box; one hand-over is posted only when
    // the box was empty, so a busy door costs the GUI thread one event per drain, not one
    // per turn of this loop.
    void livrer()
    {
        if (m_lots.empty())
            return;
        bool poster = false;
        {
            std::lock_guard verrou(m_boiteMutex);
            for (const quint64 guichet : m_lots) {
                const auto it = m_guichets.find(guichet);
                if (it == m_guichets.end() || it->second.lot.isEmpty())
                    continue;
                GuichetInterne &g = it->second;
                if (!m_boite.empty() && m_boite.back().livraison == g.livraison)
                    m_boite.back().demandes.append(std::move(g.lot));
                else
                    m_boite.push_back({g.livraison, std::move(g.lot)});
                g.lot = QList<Demande>();
            }
            poster = !m_distributionPostee && !m_boite.empty();
            m_distributionPostee = m_distributionPostee || poster;
        }
        m_lots.clear();
        if (poster)
            QMetaObject::invokeMethod(m_relais, [this] { distribuer(); }, Qt::QueuedConnection);
    }

    // On the GUI thread: every request in the box, the replies handed back together.
    void distribuer()
    {
        std::vector<Paquet> paquets;
        {
            std::lock_guard verrou(m_boiteMutex);
            paquets.swap(m_boite);
            m_distributionPostee = false;
        }
        std::vector<Reponse> reponses;
        std::vector<Reponse> *avant = std::exchange(t_reponses, &reponses);
        for (const Paquet &paquet : paquets)
            (*paquet.livraison)(paquet.demandes);
        t_reponses = avant;
        poserReponses(std::move(reponses));
    }

    void poster(std::function<void()> travail)
    {
        QMetaObject::invokeMethod(m_relais, std::move(travail), Qt::QueuedConnection);
    }

    int m_epoll;
    int m_reveil;
    std::vector<char> m_morceau;
    Relais *m_relais = nullptr;
    std::thread m_fil;
    std::atomic<bool> m_arret{false};

    // Filled by other threads under g_mutex.
    std::vector<std::function<void()>> m_commandes;
    std::vector<Reponse> m_reponses;

    // Requests waiting for the GUI thread, filled by the door thread.
    struct Paquet {
        std::shared_ptr<const Livraison> livraison;
        QList<Demande> demandes;
    };
    std::mutex m_boiteMutex;
    std::vector<Paquet> m_boite;
    bool m_distributionPostee = false;

    // The door thread's own.
    std::unordered_map<quint64, GuichetInterne> m_guichets;
    Connexions m_connexions;
    std::priority_queue<Echeance, std::vector<Echeance>, std::greater<>> m_echeances;
    std::vector<quint64> m_lots; // doors with requests to hand over
    Horloge::time_point m_reprise = Horloge::time_point::max(); // listeners suspended until then
    BudgetPorte m_budget = BudgetPorte::duProcessus();
    int m_tenus = 0;       // sockets of every door, in every phase
    bool m_serre = false;  // the descriptor table was filling at the last accept
    std::deque<quint64> m_vidanges; // draining, oldest first (ended ones dropped as they surface)
};

void poserReponses(std::vector<Reponse> reponses)
{
    if (reponses.empty())
        return;
    std::lock_guard verrou(g_mutex);
    if (g_moteur)
        g_moteur->ajouterReponses(reponses);
}

// Called when the application object goes: nothing may be posted to its thread afterwards.
void arreterMoteur()
{
    Moteur *moteur = nullptr;
    {
        std::lock_guard verrou(g_mutex);
        std::swap(moteur, g_moteur);
    }
    if (moteur) {
        moteur->arreter();
        delete moteur;
    }
}

} // namespace

Guichet ouvrir(int ecoute, const LimitesPorte &limites, const QString &token, Livraison livraison, Panne panne)
{
    std::lock_guard verrou(g_mutex);
    if (!g_moteur) {
        auto *moteur = new Moteur;
        if (!moteur->enMarche()) {
            delete moteur;
            ::close(ecoute);
            return {};
        }
        g_moteur = moteur;
        qAddPostRoutine(arreterMoteur);
    }
    const quint64 id = g_prochainGuichet++;
    auto compteurs = std::make_shared<Compteurs>();
    GuichetInterne guichet;
    guichet.fd = ecoute;
    guichet.limites = limites;
    guichet.token = token;
    guichet.livraison = std::make_shared<const Livraison>(std::move(livraison));
    guichet.panne = std::move(panne);
    guichet.compteurs = compteurs;
    Moteur *moteur = g_moteur;
    g_moteur->commander([moteur, id, guichet = std::move(guichet)]() mutable {
        moteur->ajouterGuichet(id, std::move(guichet));
    });
    return {id, std::move(compteurs)};
}

void fermer(quint64 guichet)
{
    std::lock_guard verrou(g_mutex);
    if (g_moteur) {
        Moteur *moteur = g_moteur;
        g_moteur->commander([moteur, guichet] { moteur->retirerGuichet(guichet); });
    }
}

void repondre(quint64 connexion, QByteArrayView statut, const QByteArray &corps)
{
    Reponse reponse{connexion, PorteCommande::reponseHTTP(statut, corps)};
    if (t_reponses) {
        t_reponses->push_back(std::move(reponse));
        if (t_reponses->size() >= size_t(parPassage)) {
            poserReponses(std::move(*t_reponses));
            t_reponses->clear();
        }
        return;
    }
    std::vector<Reponse> seule;
    seule.push_back(std::move(reponse));
    poserReponses(std::move(seule));
}

int connexionsOuvertes(const Guichet &guichet)
{
    return guichet.compteurs ? guichet.compteurs->connexions.load(std::memory_order_relaxed) : 0;
}

qint64 octetsRetenus(const Guichet &guichet)
{
    return guichet.compteurs ? guichet.compteurs->octets.load(std::memory_order_relaxed) : 0;
}

} // namespace BouclePorte
