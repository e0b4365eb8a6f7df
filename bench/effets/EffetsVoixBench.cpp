// One frame of the voice's effects on the real root view (1440 × 900): four causality traces
// in flight at once and the listening glow with its bright spot, beside the same window with
// nothing to draw in those layers, in the same run. Frames are asked for every 16 ms in both
// cases; each is measured from the scene graph's synchronisation to the swap. The two cases
// alternate in blocks, each after its own warm-up, so a change of the machine's load weighs on
// both alike; each side's figures are taken over all its blocks.
#include "../commun/RacineBanc.h"

#include "scenes/LayoutStore.h"
#include "voice/FXVocalBus.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int blocs = 16;
constexpr int msParBloc = 1500;

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication qapp(argc, argv);
    QTemporaryDir dossier;
    AppState app(AppState::Options{.headless = true, .dossierEtat = [d = dossier.path()] { return d; }});
    app.setAccueilVisible(false);
    banc::RacineBanc racine(app);
    QQuickWindow *fenetre = racine.fenetre;
    const QStringList cibles{"banc.a", "banc.b", "banc.c", "banc.d"};
    LayoutStore::Positions positions;
    for (int i = 0; i < cibles.size(); ++i)
        positions.insert(cibles[i], QPointF(200 + 320 * i, 200 + 120 * i));
    app.geo().setPositions(positions);

    QTimer cadence;
    cadence.setInterval(16);
    QObject::connect(&cadence, &QTimer::timeout, fenetre, [&] { fenetre->update(); });
    cadence.start();

    // A new trace every 190 ms: each lives 0.75 s, so four fly at once.
    FXVocalBus &fx = app.fxVocal();
    int rang = 0;
    QTimer emission;
    emission.setInterval(190);
    QObject::connect(&emission, &QTimer::timeout, [&] {
        fx.emettre({FXVocalBus::Trait{QUuid::createUuid(), FXVocalBus::SourceTrait::barreCommande,
                                      cibles[rang++ % cibles.size()], false, 0, std::nullopt}});
    });
    const auto calme = [&] {
        emission.stop();
        fx.setEtatBord(FXVocalBus::EtatBord::repos);
        fx.setCiblePartielle(std::nullopt);
        banc::attendre(900); // the last flights land and go
    };
    const auto agite = [&] {
        fx.setEtatBord(FXVocalBus::EtatBord::ecoute);
        fx.setCiblePartielle(cibles.first());
        emission.start();
        banc::attendre(900); // four in flight, the glow breathing
    };

    banc::ChronoImages sans(fenetre), avec(fenetre);
    sans.suspendre();
    avec.suspendre();
    // Each pair of blocks also on its own: how much the figure moves with the machine's load.
    std::vector<double> ajouts;
    const auto bloc = [&](banc::ChronoImages &total) {
        banc::ChronoImages seul(fenetre);
        total.reprendre();
        banc::attendre(msParBloc);
        total.suspendre();
        return seul.arreter();
    };
    for (int b = 0; b < blocs; ++b) {
        calme();
        const banc::Mesure s0 = bloc(sans);
        agite();
        const banc::Mesure s1 = bloc(avec);
        ajouts.push_back(s1.p95 - s0.p95);
    }
    calme();
    const banc::Mesure m0 = sans.arreter(), m1 = avec.arreter();

    banc::ligne("layers with nothing to draw", m0);
    banc::ligne("4 traces and the glow", m1);
    if (banc::sansImage({m0, m1}))
        return 2;
    std::sort(ajouts.begin(), ajouts.end());
    std::printf("added at p95, block by block: from %.2f to %.2f ms, median %.2f ms\n", ajouts.front(), ajouts.back(),
                (ajouts[(ajouts.size() - 1) / 2] + ajouts[ajouts.size() / 2]) / 2);
    const double ajout = m1.p95 - m0.p95;
    std::printf("%d blocks of %.1f s each side; added at p95: %.2f ms; goal (≤ 2 ms): %s\n", blocs, msParBloc / 1000.0,
                ajout, ajout <= 2 ? "met" : "NOT met");
    return ajout <= 2 ? 0 : 1;
}
