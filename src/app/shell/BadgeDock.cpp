#include "shell/BadgeDock.h"

#include "background/HeartbeatRunner.h"
#include "mcp/CockpitMCP.h"
#include "missions/AttentionCalcul.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "orchestrator/Orchestrator.h"
#include "platform/NotificationsBureau.h"
#include "shell/AgentFeedStore.h"
#include "state/AppState.h"

#include <algorithm>

namespace Presence {

std::optional<QString> badgeLabel(qint64 count, bool veilleuse)
{
    if (count < 1)
        return std::nullopt;
    return (veilleuse ? QStringLiteral("☾") : QString()) + QString::number(count);
}

} // namespace Presence

void rafraichirBadgeDock(AppState &app)
{
    if (app.demoSeed || app.headless)
        return;
    qint64 count = app.mcpCockpit().pendingTool() ? 1 : 0;
    if (const Orchestrator *o = app.orchestratorSiPresent())
        count += (o->pendingClarification() || o->pendingForm()) ? 1 : 0;
    const auto &agents = app.agentFeed().agents();
    count += std::count_if(agents.begin(), agents.end(),
                           [](const AgentPanel &p) { return p.status == AgentStatus::Listening; });
    count += std::max<qint64>(0, AttentionCalcul::compteBesoin(app.missionStore().missions(),
                                                               app.approbations().attentes().size()));
    const std::optional<QString> label = Presence::badgeLabel(count, app.veilleuse());
    if (label == app.lastDockBadge())
        return;
    app.setLastDockBadge(label);
    app.heartbeatRunner().notifications().badge(label ? int(count) : 0);
}

namespace {

// Changes are coalesced: the badge is worked out 400 ms after the last of a burst. A cockpit
// that never rests (an agent logging every few hundred milliseconds) would put it off for ever,
// so it is worked out no later than two seconds after the first change still waiting.
class RelaisBadge : public QObject {
public:
    explicit RelaisBadge(AppState &app) : QObject(&app), app(app) {}
    void relancer()
    {
        const QDateTime maintenant = app.horloge().maintenant();
        if (!enAttente) {
            premier = maintenant;
            enAttente = true;
        }
        const qint64 reste = std::max<qint64>(0, plafond.count() - premier.msecsTo(maintenant));
        attente = app.horloge().apres(std::min(silence, std::chrono::milliseconds(reste)), [this] {
            enAttente = false;
            rafraichirBadgeDock(app);
        });
    }

private:
    static constexpr std::chrono::milliseconds silence{400};
    static constexpr std::chrono::milliseconds plafond{2000};
    AppState &app;
    std::unique_ptr<Echeance> attente;
    QDateTime premier;
    bool enAttente = false;
};

} // namespace

void brancherBadgeDock(AppState &app)
{
    auto *relais = new RelaisBadge(app);
    const auto relancer = [relais] { relais->relancer(); };
    QObject::connect(&app, &AppState::veilleuseChanged, relais, relancer);
    QObject::connect(&app, &AppState::historyChanged, relais, relancer);
    QObject::connect(&app, &AppState::orchestratorBusyChanged, relais, relancer);
    QObject::connect(&app, &AppState::pendingFormChanged, relais, relancer);
    QObject::connect(&app, &AppState::appActiveChanged, relais, relancer);
    QObject::connect(&app.missionStore(), &MissionStore::missionsChanged, relais, relancer);
    QObject::connect(&app.approbations(), &FileApprobations::attentesChanged, relais, relancer);
    QObject::connect(&app.mcpCockpit(), &CockpitMCP::pendingToolChanged, relais, relancer);
    // An agent that starts or stops listening waits on the user, or no longer does; its log
    // lines change nothing counted.
    QObject::connect(&app.agentFeed(), &AgentFeedStore::dataChanged, relais,
                     [relais](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                         if (roles.isEmpty() || roles.contains(AgentFeedStore::StatusRole))
                             relais->relancer();
                     });
}
