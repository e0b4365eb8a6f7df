// The real cockpit's root view with live terminal cards: one, then sixteen, in one run, each
// in tmux running a stand-in agent that redraws its whole screen 60 times a second (the
// script installs it as the only agent tool of a throw-away HOME). Frame times as the canvas
// bench measures them, same window and renderer for both: median and 95th percentile.
#include "../commun/ChronoImages.h"
#include "../commun/RacineBanc.h"

#include "canvas/RaccourcisCanvas.h"
#include "mainwindow/VueRacine.h"
#include "platform/ChoixRendu.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Every open terminal has shown the producer's frames (its prompt is gone). A terminal counts
// once seen: a narrow one's scrolling pattern is not on its screen at every instant.
bool tousAnimes(const AppState &app, QSet<QString> &vus)
{
    bool tous = true;
    for (const SessionTerminal &s : app.terminaux().sessions()) {
        if (vus.contains(s.sessionId))
            continue;
        const auto surface = app.terminaux().surface(s.sessionId);
        if (surface && surface->tampon().contains(QLatin1StringView("abcdefghij")))
            vus.insert(s.sessionId);
        else
            tous = false;
    }
    return tous;
}

std::optional<banc::Mesure> ouvrirEtMesurer(QQuickWindow *fenetre, AppState &app, int total)
{
    while (app.terminaux().sessions().size() < total)
        RaccourcisCanvas::nouveauTerminalAuClavier(app);
    // Starts are let through a few at a time: give them time, then let the layout settle.
    QDeadlineTimer limite(120'000);
    QSet<QString> vus;
    while (!tousAnimes(app, vus)) {
        if (limite.hasExpired()) {
            std::fprintf(stderr, "the %d terminals did not all start within two minutes\n", total);
            // Which ones, and what they show: a start that never came is told from a slow one.
            for (const SessionTerminal &s : app.terminaux().sessions()) {
                if (vus.contains(s.sessionId))
                    continue;
                const auto surface = app.terminaux().surface(s.sessionId);
                const QString vu =
                    surface ? surface->tampon().simplified().right(160) : QStringLiteral("(no surface)");
                std::fprintf(stderr, "  %s: %s\n", qPrintable(s.nom), qPrintable(vu));
            }
            return std::nullopt;
        }
        banc::attendre(200);
    }
    const qint64 demarrage = 120'000 - limite.remainingTime();
    banc::attendre(2000);
    // A profiler can be attached from here.
    std::printf("measuring %d live terminal(s) for 6 s (started in %.1f s)\n", total,
                double(demarrage) / 1000);
    banc::ChronoImages chrono(fenetre);
    banc::attendre(6000);
    return chrono.arreter();
}

} // namespace

int main(int argc, char **argv)
{
    // The cockpit's usual start: no tutorial at first launch.
    qputenv("WX_BREVET", "0");
    QGuiApplication qapp(argc, argv);
    // The renderer the cockpit would pick on this machine.
    ChoixRendu::choisir(QProcessEnvironment::systemEnvironment());
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dossier;
    AppState app(AppState::Options{.dossierEtat = [d = dossier.path()] { return d; }});
    app.setAccueilVisible(false);
    banc::RacineBanc racine(app);
    QQuickWindow *fenetre = racine.fenetre;

    const auto un = ouvrirEtMesurer(fenetre, app, 1);
    const auto seize = un ? ouvrirEtMesurer(fenetre, app, 16) : std::nullopt;
    QStringList ouverts;
    for (const SessionTerminal &s : app.terminaux().sessions())
        ouverts << s.sessionId;
    for (const QString &id : ouverts)
        app.posteTerminaux().fermerTerminal(id, false);
    banc::attendre(500);
    // No figure to compare: the script reads a status of 2 as a run that could not measure.
    if (!un || !seize) {
        std::fprintf(stderr, "the terminals did not all start\n");
        return 2;
    }

    banc::ligne("1 live terminal", *un);
    banc::ligne("16 live terminals", *seize);
    if (banc::sansImage({*un, *seize}))
        return 2;
    const double rapport = seize->mediane / std::max(un->mediane, 1e-9);
    std::printf("16 / 1 median: %.2f×, p95 with 16: %.2f ms\n", rapport, seize->p95);
    std::printf("goal (16 / 1 median ≤ 1.3×): %.2f×, %s\n", rapport, rapport <= 1.3 ? "met" : "NOT met");
    std::printf("goal (p95 ≤ 16 ms with 16): %.2f ms, %s\n", seize->p95,
                seize->p95 <= 16 ? "met" : "NOT met");
    return rapport <= 1.3 && seize->p95 <= 16 ? 0 : 1;
}
