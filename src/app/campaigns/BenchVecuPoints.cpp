#include "campaigns/BenchVecuPoints.h"

#include "campaigns/BenchVecuStore.h"
#include "shell/AgentKind.h"
#include "state/AppState.h"

namespace BenchVecuPoints {

void noter(AppState &app, BenchVecuEntry entree)
{
    entree.phrase = entree.phrase.trimmed();
    if (entree.phrase.isEmpty())
        return;
    BenchVecuStore *bench = app.benchVecu();
    if (!bench)
        return;
    entree.date = app.horloge().maintenant();
    bench->record(entree);
}

void depuisMCP(AppState &app, const CockpitMCP::GesteBench &geste)
{
    noter(app, BenchVecuEntry{.phrase = geste.phrase,
                              .agent = toRaw(AgentKind::Verificateur),
                              .intent = geste.intent,
                              .tool = geste.tool,
                              .args = BenchVecu::sanitizeArgs(geste.argsJSON),
                              .signal = geste.signal,
                              .context = geste.context});
}

} // namespace BenchVecuPoints
