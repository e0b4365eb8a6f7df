// Delivering a text until it is confirmed on screen: the cockpit (a paste into its terminal
// of a tmux session, its echo looked for on the screen model, then Return) beside the raw
// way (tmux send-keys, capture-pane polled until the text shows, then Enter), against the
// same echoing program, in one run. The cockpit leaves a moment between an echo and its
// Return (a program may take a Return right after a paste as part of it): the verdict's raw
// way leaves the same moment, and the raw way without it is printed beside.
// Usage: livraison-terminal <faux-agent.py> [tours]
#include "commun/Rondes.h"
#include "state/AppState.h"
#include "terminals/EnvTerminal.h"
#include "terminals/Livreur.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SessionsLocales.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

QString tmuxChemin;

QString tmux(const QStringList &arguments, const QByteArray &entree = {})
{
    QProcess p;
    p.start(tmuxChemin, arguments);
    if (!entree.isEmpty()) {
        p.write(entree);
        p.closeWriteChannel();
    }
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool attendre(const std::function<bool()> &condition, int ms = 10000)
{
    QDeadlineTimer fin(ms);
    while (!condition()) {
        if (fin.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double mediane(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString agent = QString::fromLocal8Bit(argv[1]);
    const int tours = argc > 2 ? std::max(1, atoi(argv[2])) : 30;
    QTemporaryDir socket, etatDir;
    qputenv("TMUX_TMPDIR", socket.path().toUtf8());
    qunsetenv("TMUX");
    const auto env =
        EnvTerminal::curer(EnvTerminal::environnementProcessus(), qEnvironmentVariable("HOME"), std::nullopt);
    tmuxChemin = SessionsLocales::cheminTmux(env).value_or(QString());
    if (tmuxChemin.isEmpty())
        return 2;

    // The raw way.
    tmux({"new", "-d", "-s", "brut", "-x", "80", "-y", "24", "/usr/bin/python3", agent});
    if (!attendre([] { return tmux({"capture-pane", "-p", "-t", "=brut:"}).contains("Faux agent pret"); }))
        return 3;
    // The cockpit's way, on a terminal of its own attached to a session of the same server.
    AppState etat(AppState::Options{.headless = true, .dossierEtat = [&] { return etatDir.path(); }});
    PosteTerminaux &poste = etat.posteTerminaux();
    const auto id = poste.ouvrirTerminal(
        AgentCLI::claude(),
        {.config = ConfigTerminal{.binaire = tmuxChemin,
                                  .arguments = SessionsLocales::arguments(
                                      QStringLiteral("cockpit"), QStringLiteral("/usr/bin/python3"), {agent}),
                                  .cwd = socket.path(),
                                  .env = env},
         .reason = QStringLiteral("banc")});
    if (!id)
        return 4;
    const auto surface = etat.terminaux().surface(*id);
    if (!attendre([&] { return surface->tampon().contains(QStringLiteral("Faux agent pret")); }))
        return 5;
    // The three ways in turn, a paste each a round.
    const int pauseMs = qRound(LivreurTuning::courant().retourApresEcho * 1000);
    const auto brut = [&](const QString &texte, bool avecPause) {
        QElapsedTimer t;
        t.start();
        tmux({"send-keys", "-t", "=brut:", "-l", texte});
        while (!tmux({"capture-pane", "-p", "-t", "=brut:"}).contains(texte)) {
        }
        if (avecPause)
            QThread::msleep(pauseMs);
        tmux({"send-keys", "-t", "=brut:", "Enter"});
        const double ms = t.nsecsElapsed() / 1e6;
        // Untimed: the agent took the line and shows its prompt again.
        attendre([&] { return tmux({"capture-pane", "-p", "-t", "=brut:"}).contains(texte + "\n>"); });
        return ms;
    };
    QList<double> bruts, brutsNus, cockpit;
    for (int i = 0; i < tours; ++i) {
        bruts.push_back(brut(QStringLiteral("essai brut %1").arg(i), true));
        brutsNus.push_back(brut(QStringLiteral("essai nu %1").arg(i), false));
        const QString texte = QStringLiteral("essai cockpit %1").arg(i);
        QElapsedTimer t;
        t.start();
        poste.livrerAuTerminal(*id, texte, NaturesLivraison::Collage{true}, false,
                               etat.horloge().maintenant());
        const bool livre = attendre([&] {
            return std::holds_alternative<EtatsLivraison::Livree>(etat.terminaux().livraisons.last().etat);
        });
        cockpit.push_back(t.nsecsElapsed() / 1e6);
        if (!livre)
            return 6;
        attendre([&] { return surface->tampon().contains(texte + QStringLiteral("\n>")); });
    }
    tmux({"kill-server"});

    const double b = mediane(bruts), c = mediane(cockpit);
    banc::imprimerPaire("livraison confirmée, tour par tour", "cockpit",
                        banc::resumer({cockpit.begin(), cockpit.end()}),
                        "tmux send-keys + capture-pane, the same pause before Enter",
                        banc::resumer({bruts.begin(), bruts.end()}), "ms", 1);
    banc::imprimerPaire("livraison confirmée, sans la pause", "cockpit",
                        banc::resumer({cockpit.begin(), cockpit.end()}),
                        "tmux send-keys + capture-pane, no pause",
                        banc::resumer({brutsNus.begin(), brutsNus.end()}), "ms", 1);
    std::printf("livraison confirmée, médiane sur %d : tmux send-keys + capture-pane %.1f ms (%.0f ms de "
                "pause comprise), "
                "cockpit %.1f ms, rapport %.2fx (but <= 1.5x)\n",
                tours, b, double(pauseMs), c, c / b);
    std::printf("goal (a paste confirmed ≤ 1.5× tmux send-keys + capture-pane): %.2f×, %s\n", c / b,
                c / b <= 1.5 ? "met" : "NOT met");
    return c / b <= 1.5 ? 0 : 1;
}
