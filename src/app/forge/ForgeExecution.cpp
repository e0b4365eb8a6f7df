#include "orchestrator/Agents.h"

#include "brains/BrainRouter.h"
#include "forge/ForgeChantier.h"
#include "forge/ForgeMissions.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

QCoro::Task<void> Agents::executerForge(AppState &app, QString mission, ForgeChantier chantier)
{
    QPointer<AppState> garde(&app);
    app.setStatus(AgentKind::Codeur, AgentStatus::Working);
    app.forge().appendForgeJournal(L(QStringLiteral("Forge démarrée.")));
    const auto [cerveaux, trace] = co_await app.brain().precheckForge();
    if (!garde)
        co_return;
    if (trace) {
        app.forge().appendForgeJournal(*trace);
        app.log(AgentKind::Chef, QStringLiteral("•"), *trace);
    }
    (void)mission;
    (void)chantier;
    if (cerveaux.isEmpty()) {
        app.forge().changerEtat(ForgeEtats::Echec{L(QStringLiteral("Aucun cerveau ne sait forger."))});
        app.log(AgentKind::Codeur, QStringLiteral("✕"), QStringLiteral("Aucun cerveau ne sait forger (forgeMode)"));
        app.setStatus(AgentKind::Codeur, AgentStatus::Error);
        app.say(L(QStringLiteral("Aucun cerveau n'est capable de forger.")));
        co_return;
    }
}
