// One post-it added to a canvas that holds 20, then 2,000 of them (the cockpit's state without
// its window), side by side in one run.
#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "scenes/NotesCanvas.h"
#include "state/AppState.h"

#include "../commun/MainBenchmark.h"

#include <QTemporaryDir>

namespace {

void ajout(benchmark::State &etat)
{
    const int n = int(etat.range(0));
    QTemporaryDir dossier;
    AppState app(AppState::Options{
        .headless = true,
        .environnement = QProcessEnvironment{},
        .dossierEtat = [chemin = dossier.path()] { return chemin; },
    });
    app.choregraphe().viewportChanged({1440, 900});
    for (int i = 0; i < n; ++i)
        NotesCanvas::addNote(app, QStringLiteral("Post-it %1 : relire le module %2").arg(i).arg(i % 37));
    int i = n;
    for (auto _ : etat)
        NotesCanvas::addNote(app, QStringLiteral("Post-it %1").arg(i++));
    etat.SetLabel(std::to_string(app.notes().size()) + " notes");
}

BENCHMARK(ajout)->Arg(20)->Arg(2000)->Iterations(50)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return mainBenchmark(argc, argv);
}
