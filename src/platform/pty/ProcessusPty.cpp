#include "platform/pty/ProcessusPty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int sondeLenteMs = 250;
constexpr int sondeRapideMs = 15;
// The owner's thread hands bytes over for this long at most before it serves its other
// events again: one 60 Hz frame is 16.7 ms.
constexpr qint64 trancheNs = 3'000'000;
// What the reader keeps ahead of the consumer; beyond it the child waits on a full pty.
constexpr qsizetype plafondTampon = 4 * 1024 * 1024;
constexpr qsizetype morceau = 16 * 1024;
// The child ended: what is still in the pty is handed over, up to this much.
constexpr qsizetype derniersMotsMax = 1024 * 1024;

// A child we stopped waiting for (its owner went away) is still reaped, off the hot path,
// so no zombie outlives its terminal.
void confierAuRecolteur(pid_t pid)
{
    auto *app = QCoreApplication::instance();
    if (!app) {
        waitpid(pid, nullptr, WNOHANG);
        return;
    }
    auto *timer = new QTimer(app);
    auto essais = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pid, essais] {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r != 0 || ++*essais > 600)
            timer->deleteLater();
    });
    timer->start(100);
}

std::vector<char *> tableauC(const QList<QByteArray> &octets)
{
    std::vector<char *> v;
    v.reserve(octets.size() + 1);
    for (const QByteArray &b : octets)
        v.push_back(const_cast<char *>(b.constData()));
    v.push_back(nullptr);
    return v;
}

} // namespace

// The thread that drains the pty into a bounded buffer. It stops on the pty's end (EOF or
// EIO), or when woken through its eventfd. An owner that parses off its own thread has a
// second thread here that takes the pieces from the buffer and hands them to it, so reading
// and parsing overlap and the child never waits on the parse; a short burst, read whole, the
// reader parses itself.
struct ProcessusPty::Lecteur {
    std::mutex verrou;
    std::condition_variable place;   // the reader waits for room
    std::condition_variable arrivee; // the parsing thread waits for pieces
    std::deque<QByteArray> morceaux; // read in this order, not yet handed over
    qsizetype taille = 0;
    bool fin = false;            // nothing more will be added
    bool lectureArretee = false; // the reader is asked to stop
    bool arret = false;          // the parsing thread is asked to stop
    bool enCours = false;        // the parsing thread holds a piece
    bool finSignalee = false;    // the parsing thread told the owner all was taken
    // One hand-over at most is queued on the owner's thread: each queued one runs a slice,
    // so a second chain would double the time that thread is held between its other events.
    std::atomic<bool> livraisonPrevue{false};
    int reveil = -1;
    std::function<void(const char *, qsizetype)> surLeFil;
    std::thread fil;
    std::thread analyse;

    Lecteur(int maitre, ProcessusPty *proprietaire, std::function<void(const char *, qsizetype)> lecteur)
        : reveil(::eventfd(0, EFD_CLOEXEC)), surLeFil(std::move(lecteur))
    {
        fil = std::thread([this, maitre, proprietaire] { lire(maitre, proprietaire); });
        if (surLeFil)
            analyse = std::thread([this, proprietaire] { analyser(proprietaire); });
    }
    ~Lecteur() { arreter(); }

    // The reader stops; what it has read stays to be taken.
    void arreterLecture()
    {
        if (!fil.joinable())
            return;
        {
            std::lock_guard garde(verrou);
            lectureArretee = true;
        }
        place.notify_all();
        if (reveil >= 0) {
            const quint64 un = 1;
            (void)!::write(reveil, &un, sizeof un);
        }
        fil.join();
    }

    void arreter()
    {
        arreterLecture();
        if (analyse.joinable()) {
            {
                std::lock_guard garde(verrou);
                arret = true;
            }
            arrivee.notify_all();
            analyse.join();
        }
        if (reveil >= 0)
            ::close(reveil);
        reveil = -1;
    }

    void lire(int maitre, ProcessusPty *proprietaire)
    {
        std::vector<char> octets(morceau);
        pollfd attente[2] = {{maitre, POLLIN, 0}, {reveil, POLLIN, 0}};
        for (;;) {
            // Read first, wait only when there is nothing: a flooding child costs one call a
            // piece, and a stop request is seen at the next piece kept.
            const ssize_t n = ::read(maitre, octets.data(), octets.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (::poll(attente, 2, -1) < 0 && errno != EINTR)
                    break;
                if (attente[1].revents)
                    return;
                continue;
            }
            if (n > 0 && analyserSurPlace(attente, octets, n))
                continue;
            std::unique_lock garde(verrou);
            if (n <= 0) {
                // Every holder of the slave side is gone: the child is ending.
                fin = true;
                garde.unlock();
                signalerArrivee(proprietaire);
                return;
            }
            // Once full, the reader waits for half of it to be taken: waking it for every
            // piece taken would cost both threads a switch per few kilobytes.
            if (taille >= plafondTampon)
                place.wait(garde, [this] { return taille <= plafondTampon / 2 || lectureArretee; });
            // Kept even when told to stop: the child's end may be what stops it, and these
            // bytes come before its last words.
            const bool etaitVide = morceaux.empty();
            ajouter(QByteArray(octets.data(), n));
            const bool stop = lectureArretee;
            garde.unlock();
            if (etaitVide)
                signalerArrivee(proprietaire);
            if (stop)
                return;
        }
    }

    // A burst of output that one read took whole (the pty is empty after it), with nothing
    // before it still to parse, is parsed here: waking the parsing thread for it would cost a
    // second wake-up for each burst of every terminal. Output that keeps coming goes to that
    // thread, so the child never waits on the parse. False when the piece is still to hand over.
    bool analyserSurPlace(pollfd (&attente)[2], const std::vector<char> &octets, ssize_t n)
    {
        if (!surLeFil)
            return false;
        {
            std::lock_guard garde(verrou);
            if (!morceaux.empty() || enCours || lectureArretee)
                return false;
        }
        attente[0].revents = 0;
        if (::poll(attente, 1, 0) != 0)
            return false; // more is there already (or the pty's end): the usual road
        surLeFil(octets.data(), n);
        return true;
    }

    void signalerArrivee(ProcessusPty *proprietaire)
    {
        if (surLeFil)
            arrivee.notify_one();
        else
            prevoirLivraison(proprietaire);
    }

    // The parsing thread: every piece in order to the owner's parser; once all is taken after
    // the end, the owner hears of it on its thread.
    void analyser(ProcessusPty *proprietaire)
    {
        std::unique_lock garde(verrou);
        for (;;) {
            enCours = false;
            if (morceaux.empty() && fin && !finSignalee) {
                finSignalee = true;
                garde.unlock();
                prevoirLivraison(proprietaire);
                garde.lock();
            }
            arrivee.wait(garde, [this] { return arret || !morceaux.empty() || (fin && !finSignalee); });
            if (arret)
                return;
            if (morceaux.empty())
                continue;
            const QByteArray piece = prendreSousVerrou();
            enCours = true;
            garde.unlock();
            surLeFil(piece.constData(), piece.size());
            garde.lock();
        }
    }

    // The owner adds the child's last words (the reader has stopped): nothing comes after.
    void terminerFlux(std::vector<QByteArray> derniers)
    {
        {
            std::lock_guard garde(verrou);
            for (QByteArray &d : derniers)
                ajouter(std::move(d));
            fin = true;
            finSignalee = false;
        }
        arrivee.notify_one();
    }

    bool toutAnalyse()
    {
        std::lock_guard garde(verrou);
        return fin && morceaux.empty() && !enCours;
    }

    void prevoirLivraison(ProcessusPty *proprietaire)
    {
        if (!livraisonPrevue.exchange(true))
            QMetaObject::invokeMethod(proprietaire, &ProcessusPty::livrer, Qt::QueuedConnection);
    }

    // A reader as fast as its child reads a flood in pieces of a few dozen bytes: kept apart,
    // each would cost the consumer a call, and a killed child's end would come only after
    // thousands of them. Pieces waiting are joined up to the reader's own size.
    void ajouter(QByteArray octets)
    {
        taille += octets.size();
        if (!morceaux.empty() && morceaux.back().size() + octets.size() <= morceau)
            morceaux.back().append(octets);
        else
            morceaux.push_back(std::move(octets));
    }

    bool vide()
    {
        std::lock_guard garde(verrou);
        return morceaux.empty();
    }

    QByteArray prendreSousVerrou()
    {
        QByteArray pris = std::move(morceaux.front());
        morceaux.pop_front();
        const bool auDessus = taille > plafondTampon / 2;
        taille -= pris.size();
        if (auDessus && taille <= plafondTampon / 2)
            place.notify_all();
        return pris;
    }

    // The next piece read, or nothing; `finie` tells whether the pty ended and all of it
    // has been taken.
    QByteArray prendre(bool *finie = nullptr)
    {
        std::lock_guard garde(verrou);
        QByteArray pris;
        if (!morceaux.empty())
            pris = prendreSousVerrou();
        if (finie)
            *finie = fin && morceaux.empty();
        return pris;
    }
};

ProcessusPty::ProcessusPty(QObject *parent) : QObject(parent) {}

ProcessusPty::~ProcessusPty()
{
    if (m_pid > 0 && !m_recolte) {
        ::kill(-static_cast<pid_t>(m_pid), SIGHUP);
        ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
        if (waitpid(static_cast<pid_t>(m_pid), nullptr, WNOHANG) == 0)
            confierAuRecolteur(static_cast<pid_t>(m_pid));
    }
    fermerMaitre();
}

void ProcessusPty::lireSurLeFil(std::function<void(const char *, qsizetype)> lecteur)
{
    if (m_pid <= 0)
        m_lectureSurLeFil = std::move(lecteur);
}

std::expected<void, QString> ProcessusPty::demarrer(const Lancement &l)
{
    if (m_pid > 0)
        return std::unexpected(QStringLiteral("déjà démarré"));
    const QFileInfo info(l.programme);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return std::unexpected(QStringLiteral("introuvable"));

    // Everything the child needs is prepared before fork: only async-signal-safe calls after.
    const QByteArray programme = QFile::encodeName(l.programme);
    QList<QByteArray> argv{programme};
    for (const QString &a : l.arguments)
        argv.push_back(a.toUtf8());
    QList<QByteArray> envp;
    for (const QString &e : l.environnement)
        envp.push_back(e.toUtf8());
    const QByteArray dossier = QFile::encodeName(l.dossier);
    auto argvC = tableauC(argv);
    auto envpC = tableauC(envp);

    winsize taille{};
    taille.ws_col = static_cast<unsigned short>(std::max(1, l.colonnes));
    taille.ws_row = static_cast<unsigned short>(std::max(1, l.lignes));

    int maitre = -1;
    const pid_t pid = forkpty(&maitre, nullptr, nullptr, &taille);
    if (pid < 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    if (pid == 0) {
        // Child: a clean signal state (Qt may have changed dispositions or the mask), no
        // inherited descriptors beyond the terminal, then the program.
        sigset_t vide;
        sigemptyset(&vide);
        sigprocmask(SIG_SETMASK, &vide, nullptr);
        for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
            ::signal(s, SIG_DFL);
        ::close_range(3, ~0U, 0);
        if (!dossier.isEmpty() && ::chdir(dossier.constData()) != 0)
            ::chdir("/");
        ::execve(programme.constData(), argvC.data(), envpC.data());
        ::_exit(127);
    }

    m_pid = pid;
    m_maitre = maitre;
    ::fcntl(m_maitre, F_SETFL, ::fcntl(m_maitre, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_maitre, F_SETFD, FD_CLOEXEC);

    m_lecteur = std::make_unique<Lecteur>(m_maitre, this, m_lectureSurLeFil);
    m_ecriture = new QSocketNotifier(m_maitre, QSocketNotifier::Write, this);
    m_ecriture->setEnabled(false);
    connect(m_ecriture, &QSocketNotifier::activated, this, &ProcessusPty::vider);

    // The pty may stay open after the child ended (a grandchild keeps it): the child's
    // own status is polled too.
    m_sonde = new QTimer(this);
    connect(m_sonde, &QTimer::timeout, this, &ProcessusPty::recolter);
    m_sonde->start(sondeLenteMs);
    return {};
}

void ProcessusPty::livrer()
{
    if (!m_lecteur)
        return;
    // From here on, bytes read into an empty buffer call for a new hand-over.
    m_lecteur->livraisonPrevue = false;
    if (m_lectureSurLeFil) {
        // The parsing thread has taken all there was: after the reaping, that is the end.
        if (m_finEnAttente) {
            if (!m_lecteur->toutAnalyse())
                return; // it calls again once done
            const Fin fin = *m_finEnAttente;
            m_finEnAttente.reset();
            m_lecteur.reset();
            emit fini(fin);
            return;
        }
        if (!m_recolte && m_lecteur->toutAnalyse()) {
            if (m_sonde)
                m_sonde->start(sondeRapideMs);
            recolter();
        }
        return;
    }
    QElapsedTimer tranche;
    tranche.start();
    for (;;) {
        bool finie = false;
        const QByteArray octets = m_lecteur->prendre(&finie);
        if (!octets.isEmpty()) {
            emit donnees(octets);
            if (!m_lecteur)
                return;
        }
        if (m_finEnAttente && m_lecteur->vide()) {
            // Every byte handed over: now the end.
            const Fin fin = *m_finEnAttente;
            m_finEnAttente.reset();
            m_lecteur.reset();
            emit fini(fin);
            return;
        }
        if (finie && !m_recolte) {
            // The pty is done: the child's status follows shortly.
            if (m_sonde)
                m_sonde->start(sondeRapideMs);
            recolter();
            return;
        }
        if (octets.isEmpty())
            return;
        if (tranche.nsecsElapsed() > trancheNs) {
            // The rest on a later turn, after the timers and events waiting; unless the
            // reader has already asked for one.
            if (!m_lecteur->livraisonPrevue.exchange(true))
                QTimer::singleShot(0, this, &ProcessusPty::livrer);
            return;
        }
    }
}

void ProcessusPty::ecrire(const QByteArray &octets)
{
    if (octets.isEmpty() || m_maitre < 0 || m_recolte)
        return;
    m_aEcrire += octets;
    vider();
}

void ProcessusPty::ecrireDepuisLeFil(const QByteArray &octets)
{
    qsizetype ecrits = 0;
    {
        std::lock_guard garde(m_verrouMaitre);
        while (m_maitre >= 0 && ecrits < octets.size()) {
            const ssize_t n =
                ::write(m_maitre, octets.constData() + ecrits, static_cast<size_t>(octets.size() - ecrits));
            if (n > 0)
                ecrits += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
    }
    if (ecrits < octets.size())
        QMetaObject::invokeMethod(
            this, [this, reste = octets.mid(ecrits)] { ecrire(reste); }, Qt::QueuedConnection);
}

void ProcessusPty::vider()
{
    while (!m_aEcrire.isEmpty() && m_maitre >= 0) {
        const ssize_t n = ::write(m_maitre, m_aEcrire.constData(), static_cast<size_t>(m_aEcrire.size()));
        if (n > 0) {
            m_aEcrire.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_ecriture->setEnabled(true);
            return;
        }
        m_aEcrire.clear(); // the child is gone: what was typed goes nowhere
        break;
    }
    if (m_ecriture)
        m_ecriture->setEnabled(false);
}

void ProcessusPty::redimensionner(int colonnes, int lignes)
{
    if (m_maitre < 0 || colonnes < 1 || lignes < 1)
        return;
    winsize taille{};
    taille.ws_col = static_cast<unsigned short>(colonnes);
    taille.ws_row = static_cast<unsigned short>(lignes);
    ::ioctl(m_maitre, TIOCSWINSZ, &taille); // the kernel sends SIGWINCH to the foreground group
}

void ProcessusPty::terminer(int graceMs)
{
    if (!enCours())
        return;
    ::kill(-static_cast<pid_t>(m_pid), SIGHUP);
    ::kill(-static_cast<pid_t>(m_pid), SIGTERM);
    if (!m_grace) {
        m_grace = new QTimer(this);
        m_grace->setSingleShot(true);
        connect(m_grace, &QTimer::timeout, this, [this] {
            if (enCours())
                tuer();
        });
    }
    m_grace->start(graceMs);
    m_sonde->start(sondeRapideMs);
}

void ProcessusPty::tuer()
{
    if (!enCours())
        return;
    ::kill(-static_cast<pid_t>(m_pid), SIGKILL);
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    m_sonde->start(sondeRapideMs);
    // Reaped on the next turn of the event loop at the earliest, so the caller always
    // hears of the end after this returns.
    QTimer::singleShot(0, this, &ProcessusPty::recolter);
}

void ProcessusPty::recolter()
{
    if (m_pid <= 0 || m_recolte)
        return;
    int statut = 0;
    const pid_t r = waitpid(static_cast<pid_t>(m_pid), &statut, WNOHANG);
    if (r == 0)
        return;
    Fin fin;
    if (r == m_pid) {
        if (WIFEXITED(statut))
            fin.code = WEXITSTATUS(statut);
        else if (WIFSIGNALED(statut))
            fin.signal = WTERMSIG(statut);
    }
    // r < 0: someone else reaped it; we cannot know how it ended.
    m_recolte = true;
    m_sonde->stop();
    if (m_grace)
        m_grace->stop();
    // The last words of the child, read or still in the pty, are handed over before the
    // end, in slices like the rest.
    if (m_lecteur) {
        m_lecteur->arreterLecture();
        std::vector<QByteArray> derniers;
        if (m_maitre >= 0) {
            std::vector<char> tampon(morceau);
            for (qsizetype lus = 0; lus < derniersMotsMax;) {
                const ssize_t n = ::read(m_maitre, tampon.data(), tampon.size());
                if (n > 0) {
                    lus += n;
                    derniers.emplace_back(tampon.data(), n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                break;
            }
        }
        if (m_lectureSurLeFil) {
            m_lecteur->terminerFlux(std::move(derniers));
        } else {
            std::lock_guard garde(m_lecteur->verrou);
            for (QByteArray &d : derniers)
                m_lecteur->ajouter(std::move(d));
        }
    }
    fermerMaitre();
    if (!m_lecteur) {
        emit fini(fin);
        return;
    }
    m_finEnAttente = fin;
    livrer();
}

void ProcessusPty::fermerMaitre()
{
    // The reader stops before the descriptor it polls is closed; what it read stays.
    if (m_lecteur)
        m_lecteur->arreterLecture();
    delete m_ecriture;
    m_ecriture = nullptr;
    std::lock_guard garde(m_verrouMaitre);
    if (m_maitre >= 0)
        ::close(m_maitre);
    m_maitre = -1;
}
