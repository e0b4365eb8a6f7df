// A switch between two scenes of 12 terminal windows each, to the end of its layout pass,
// beside one layout pass of those 12 windows, in the same run.
#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "state/AppState.h"
#include "terminals/TerminauxStore.h"
#include "windows/FenetresStore.h"

#include "../commun/MainBenchmark.h"

#include <QTemporaryDir>


namespace {

constexpr int parScene = 12;

struct Banc {
    QTemporaryDir dossier;
    AppState app{AppState::Options{
        .headless = true,
        .environnement = QProcessEnvironment{},
        .dossierEtat = [chemin = dossier.path()] { return chemin; },
    }};

    Banc()
    {
        app.choregraphe().viewportChanged({1440, 900});
        QList<SessionTerminal> sessions;
        QHash<QString, double> rangs;
        SceneWorkspace a, b;
        a.id = QStringLiteral("A");
        a.nom = QStringLiteral("A");
        b.id = QStringLiteral("B");
        b.nom = QStringLiteral("B");
        for (int i = 0; i < 2 * parScene; ++i) {
            SessionTerminal s;
            s.sessionId = QStringLiteral("term.%1").arg(i + 1);
            s.cli = AgentCLI::claude();
            s.rang = i + 1;
            sessions.append(s);
            rangs.insert(s.sessionId, i + 1);
            (i < parScene ? a : b).terminaux.append(s.sessionId);
        }
        app.terminaux().setSessions(sessions);
        app.fenetres().setRangs(rangs);
        app.geo().setScenes({a, b});
        app.geo().setSceneActive(QStringLiteral("A"));
        QSet<QString> masquees(b.terminaux.begin(), b.terminaux.end());
        app.fenetres().setMasquees(masquees);
        app.choregraphe().choreograph(QStringLiteral("bench"));
    }
};

void passe(benchmark::State &etat)
{
    Banc banc;
    bool pair = false;
    for (auto _ : etat) {
        // Two plans in turn, so that every pass moves and resizes every window; the pass the
        // switch runs: animated and full.
        banc.app.fenetres().setPlanAuto(false);
        banc.app.fenetres().setPlan(pair ? PlanFenetres::Grille : PlanFenetres::Colonnes);
        pair = !pair;
        banc.app.choreograph(QStringLiteral("bench"), true, true);
    }
}

void bascule(benchmark::State &etat)
{
    Banc banc;
    bool versB = true;
    for (auto _ : etat) {
        OperationsScenes::basculerScene(banc.app, versB ? QStringLiteral("B") : QStringLiteral("A"));
        versB = !versB;
    }
    etat.SetLabel(std::to_string(banc.app.fenetres().masquees().size()) + " hidden");
}

BENCHMARK(passe)->Unit(benchmark::kMicrosecond);
BENCHMARK(bascule)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return mainBenchmark(argc, argv);
}
