// The real cockpit's root view with live terminal cards: one, then sixteen, in turn over three
// rounds in one run, each in tmux running a stand-in agent that redraws its whole screen 60
// times a second (the script installs it as the only agent tool of a throw-away HOME). Frame
// times as the canvas bench measures them, same window and renderer for both: each round's
// median and 95th percentile, then min / median / max over the rounds; and how much of a frame
// is the scene graph's synchronisation and how much its drawing.
#include "../commun/ChronoImages.h"
#include "../commun/RacineBanc.h"
#include "../commun/Rondes.h"

#include "canvas/RaccourcisCanvas.h"
#include "mainwindow/VueRacine.h"
#include "platform/ChoixRendu.h"
#include "shell/AppDelegate.h"
#include "state/AppState.h"
#include "state/HudStore.h"
#include "terminals/PosteTerminaux.h"
#include "terminals/SurfaceTerminal.h"
#include "terminals/TerminauxStore.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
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
    while (app.terminaux().sessions().size() < total) {
        const qsizetype avant = app.terminaux().sessions().size();
        RaccourcisCanvas::nouveauTerminalAuClavier(app);
        // A refused opening only says why in a toast: asking again would loop for ever.
        if (app.terminaux().sessions().size() == avant) {
            std::fprintf(stderr, "the cockpit opened no terminal: %s\n",
                         qPrintable(app.hud().toast().value_or(QString())));
            return std::nullopt;
        }
    }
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

// Every terminal closed, and gone from the store, before the next side opens its own.
bool toutFermer(AppState &app)
{
    QStringList ouverts;
    for (const SessionTerminal &s : app.terminaux().sessions())
        ouverts << s.sessionId;
    for (const QString &id : ouverts)
        app.posteTerminaux().fermerTerminal(id, false);
    QDeadlineTimer limite(30'000);
    while (!app.terminaux().sessions().isEmpty()) {
        if (limite.hasExpired()) {
            std::fprintf(stderr, "%lld terminal(s) still open 30 s after closing\n",
                         qint64(app.terminaux().sessions().size()));
            return false;
        }
        banc::attendre(100);
    }
    banc::attendre(500);
    return true;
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

    // One terminal, then sixteen, and again: the machine's load falls on both sides alike.
    constexpr int rondes = 3;
    std::vector<double> medianesUn, p95Un, medianesSeize, p95Seize, rapports, dessinsUn, dessinsSeize;
    for (int ronde = 1; ronde <= rondes; ++ronde) {
        const auto un = ouvrirEtMesurer(fenetre, app, 1);
        const auto seize = un ? ouvrirEtMesurer(fenetre, app, 16) : std::nullopt;
        const bool fermes = toutFermer(app);
        // No figure to compare: the script reads a status of 2 as a run that could not measure.
        if (!un || !seize || !fermes) {
            std::fprintf(stderr, "the terminals did not all start, or did not all close\n");
            return 2;
        }
        std::printf("round %d\n", ronde);
        banc::ligne("1 live terminal", *un);
        banc::ligne("16 live terminals", *seize);
        // Where the frames go: the scene graph's synchronisation, then its drawing.
        for (const auto &[nom, m] : {std::pair{"1", *un}, std::pair{"16", *seize}})
            std::printf("  %-2s: synchronisation %.2f ms, drawing %.2f ms (medians)\n", nom, m.synchro,
                        m.dessin);
        if (banc::sansImage({*un, *seize}))
            return 2;
        medianesUn.push_back(un->mediane);
        p95Un.push_back(un->p95);
        medianesSeize.push_back(seize->mediane);
        p95Seize.push_back(seize->p95);
        dessinsUn.push_back(un->dessin);
        dessinsSeize.push_back(seize->dessin);
        rapports.push_back(seize->mediane / std::max(un->mediane, 1e-9));
    }

    const auto ecrire = [](const char *nom, const std::vector<double> &v, const char *unite, int decimales) {
        std::printf("%-28s %s (min / median / max of %d rounds)\n", nom,
                    banc::texte(banc::resumer(v), unite, decimales).c_str(), int(v.size()));
    };
    ecrire("1 terminal, median:", medianesUn, "ms", 2);
    ecrire("1 terminal, p95:", p95Un, "ms", 2);
    ecrire("16 terminals, median:", medianesSeize, "ms", 2);
    ecrire("16 terminals, p95:", p95Seize, "ms", 2);
    ecrire("1 terminal, drawing:", dessinsUn, "ms", 2);
    ecrire("16 terminals, drawing:", dessinsSeize, "ms", 2);
    ecrire("16 / 1, each round's medians:", rapports, "×", 2);
    const double rapport =
        banc::resumer(medianesSeize).mediane / std::max(banc::resumer(medianesUn).mediane, 1e-9);
    const double p95 = *std::max_element(p95Seize.begin(), p95Seize.end());
    std::printf("goal (16 / 1 median ≤ 1.8×, medians of the rounds): %.2f×, %s\n", rapport,
                rapport <= 1.8 ? "met" : "NOT met");
    std::printf("goal (p95 ≤ 16 ms with 16, in every round): %.2f ms at worst, %s\n", p95,
                p95 <= 16 ? "met" : "NOT met");
    return rapport <= 1.8 && p95 <= 16 ? 0 : 1;
}
