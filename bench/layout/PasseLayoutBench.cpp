// One layout pass of the canvas for 20 and for 200 windows, 5 of them pinned, with 5 drawings
// on the canvas, side by side in one run.
#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "windows/FenetresStore.h"

#include "../commun/MainBenchmark.h"

#include <QTemporaryDir>


namespace {

void passe(benchmark::State &etat)
{
    const int n = int(etat.range(0));
    QTemporaryDir dossier;
    AppState app(AppState::Options{
        .headless = true,
        .environnement = QProcessEnvironment{},
        .dossierEtat = [chemin = dossier.path()] { return chemin; },
    });
    Choregraphe &choreo = app.choregraphe();
    choreo.viewportChanged({1440, 900});

    QHash<QString, double> rangs;
    for (int i = 0; i < n; ++i)
        rangs.insert(QStringLiteral("term.%1").arg(i + 1), i + 1);
    app.fenetres().setRangs(rangs);
    for (int i = 0; i < 5; ++i) {
        const QString id = QStringLiteral("term.%1").arg(i + 1);
        app.geo().setPosition(id, QPointF(200 + 250 * i, 700));
        app.geo().setSize(id, QSizeF(220, 140));
        choreo.epingler(id);
    }
    choreo.sources.formesDessin = [] {
        QList<SourcesCanvas::Forme> formes;
        for (int i = 0; i < 5; ++i)
            formes.append({{QPointF(100 + 260 * i, 150), QPointF(160 + 260 * i, 210)}, 3, std::nullopt});
        return formes;
    };

    bool pair = false;
    for (auto _ : etat) {
        // Two plans in turn, so that every pass moves and resizes every free window.
        app.fenetres().setPlanAuto(false);
        app.fenetres().setPlan(pair ? PlanFenetres::Grille : PlanFenetres::Colonnes);
        pair = !pair;
        choreo.choreograph(QStringLiteral("bench"));
    }
    etat.SetLabel(std::to_string(app.geo().positions().size()) + " nodes placed");
}

BENCHMARK(passe)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return mainBenchmark(argc, argv);
}
