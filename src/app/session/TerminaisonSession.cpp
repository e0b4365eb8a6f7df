#include "session/TerminaisonSession.h"

#include "hermes/TunnelHermesVivant.h"
#include "platform/NotificationsBureau.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/EcrituresEnAttente.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int paire[2] = {-1, -1}; // [0] written by the handler, [1] read by the event loop
volatile sig_atomic_t alarmeArmee = 0;

void surSignal(int)
{
    const int sauve = errno;
    const char octet = 1;
    [[maybe_unused]] const ssize_t n = ::write(paire[0], &octet, 1);
    // The event loop may be stuck in a wait that never ends: the alarm's default action ends the
    // process then, whatever it is doing.
    if (!alarmeArmee) {
        alarmeArmee = 1;
        ::alarm(unsigned(TerminaisonSession::delaiArretForce.count()));
    }
    errno = sauve;
}

} // namespace

TerminaisonSession::TerminaisonSession(AppState &app) : app(app)
{
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { this->app.persistSessionNow(); });

    if (paire[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, paire) != 0)
        return;
    notifier = new QSocketNotifier(paire[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminaisonSession::surSigterm);
    struct sigaction action {};
    action.sa_handler = surSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    struct sigaction alarme {};
    alarme.sa_handler = SIG_DFL;
    sigemptyset(&alarme.sa_mask);
    ::sigaction(SIGALRM, &alarme, nullptr);
}

TerminaisonSession::~TerminaisonSession()
{
    // The state is going away: a later SIGTERM takes its default course again.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
}

QStringList TerminaisonSession::ecrituresAvantDeQuitter(AppState &app)
{
    app.persistSessionNow();
    return app.ecrituresEnAttente().dernierEssai();
}

QString TerminaisonSession::avisEcrituresPerdues(const QStringList &perdues)
{
    return Lf(
        QStringLiteral("Le disque refuse encore %@ : si vous quittez maintenant, ce qui n'est pas écrit "
                       "sera perdu. Libérez de la place, puis réessayez."),
        perdues.join(QStringLiteral(", ")));
}

void TerminaisonSession::surSigterm()
{
    char tampon[16];
    while (::read(paire[1], tampon, sizeof tampon) > 0) {
    }
    // A second signal does not wait for the first one's last word.
    if (fin) {
        QCoreApplication::exit(0);
        return;
    }
    // The tunnels' ssh processes would outlive us; a store never made has none to take down.
    if (StoreTunnels::instancie())
        StoreTunnels::partage().toutDemonter();
    const QStringList perdues = ecrituresAvantDeQuitter(app);
    if (perdues.isEmpty()) {
        QCoreApplication::exit(0);
        return;
    }
    // Nobody is asked here: the system is ending us. What the disk still refuses is said where
    // the user looks, left on the screen a moment before the window goes, and posted to the
    // desktop, whose notification outlives the window.
    const QString phrase = Lf(
        QStringLiteral("Harlune se ferme alors que le disque refuse encore %@ : ce qui n'était pas écrit est "
                       "perdu."),
        perdues.join(QStringLiteral(", ")));
    qWarning().noquote() << phrase;
    app.showFailureToast(phrase);
    NotificationsBureau::session()->deliver(QStringLiteral("Harlune"), phrase);
    fin = std::make_unique<QTimer>();
    fin->setSingleShot(true);
    connect(fin.get(), &QTimer::timeout, this, [] { QCoreApplication::exit(0); });
    fin->start(graceAvantFin);
}
