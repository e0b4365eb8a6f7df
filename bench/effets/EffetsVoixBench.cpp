// One frame of the voice's effects on the real root view (1440 × 900): four causality traces
// in flight at once and the listening glow with its bright spot, beside the same window with
// nothing to draw in those layers, in the same run. Frames are asked for every 16 ms in both
// cases; each is measured from the scene graph's synchronisation to the swap.
#include "../commun/RacineBanc.h"

#include "scenes/LayoutStore.h"
#include "voice/FXVocalBus.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <cstdio>

namespace {

banc::Mesure mesurer(QQuickWindow *fenetre, int ms, const std::function<void()> &chaqueImage = {})
{
    QTimer cadence;
    cadence.setInterval(16);
    QObject::connect(&cadence, &QTimer::timeout, fenetre, [&] {
        if (chaqueImage)
            chaqueImage();
        fenetre->update();
    });
    banc::attendre(300);
    banc::ChronoImages chrono(fenetre);
    cadence.start();
    banc::attendre(ms);
    cadence.stop();
    return chrono.arreter();
}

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

    const banc::Mesure sans = mesurer(fenetre, 4000);

    // A new trace every 190 ms: each lives 0.75 s, so four fly at once.
    FXVocalBus &fx = app.fxVocal();
    fx.setEtatBord(FXVocalBus::EtatBord::ecoute);
    fx.setCiblePartielle(cibles.first());
    int rang = 0;
    QTimer emission;
    emission.setInterval(190);
    QObject::connect(&emission, &QTimer::timeout, [&] {
        fx.emettre({FXVocalBus::Trait{QUuid::createUuid(), FXVocalBus::SourceTrait::barreCommande,
                                      cibles[rang++ % cibles.size()], false, 0, std::nullopt}});
    });
    emission.start();
    banc::attendre(800);
    const banc::Mesure avec = mesurer(fenetre, 4000);
    emission.stop();

    banc::ligne("layers with nothing to draw", sans);
    banc::ligne("4 traces and the glow", avec);
    if (banc::sansImage({sans, avec}))
        return 2;
    const double ajout = avec.p95 - sans.p95;
    std::printf("added at p95: %.2f ms; goal (≤ 2 ms): %s\n", ajout, ajout <= 2 ? "met" : "NOT met");
    return ajout <= 2 ? 0 : 1;
}
