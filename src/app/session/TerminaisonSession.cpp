#include "session/TerminaisonSession.h"

#include "hermes/TunnelHermesVivant.h"
#include "state/AppState.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int paire[2] = {-1, -1}; // [0] written by the handler, [1] read by the event loop

void surSignal(int)
{
    const int sauve = errno;
    const char octet = 1;
    [[maybe_unused]] const ssize_t n = ::write(paire[0], &octet, 1);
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
}

TerminaisonSession::~TerminaisonSession()
{
    // The state is going away: a later SIGTERM takes its default course again.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
}

void TerminaisonSession::surSigterm()
{
    char tampon[16];
    while (::read(paire[1], tampon, sizeof tampon) > 0) {
    }
    app.persistSessionNow();
    // The tunnels' ssh processes would outlive us; a store never made has none to take down.
    if (StoreTunnels::instancie())
        StoreTunnels::partage().toutDemonter();
    QCoreApplication::exit(0);
}
