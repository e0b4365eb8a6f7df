#include "background/MissionDeFond.h"

#include "missions/Identifiant.h"
#include "missions/MissionCalcul.h"
#include "missions/MissionStore.h"
#include "state/AppState.h"

namespace MissionDeFond {

Mission creer(const QString &titre, const QString &demande, const QString &tache, ExecuteurCible executeur,
              const QDateTime &creeeA)
{
    TacheCrew t = TacheCrew::nouvelle(tache, Identifiant::nouveau());
    t.agent = AgentKind::Codeur;
    t.executeur = executeur;
    Mission m = Mission::nouvelle(titre, demande, {t}, {}, Identifiant::nouveau(), creeeA);
    m.rails.dureeMax.reset();
    m.rails.seuilBlocage = 3;
    m.statut = MissionCalcul::statut(m);
    return m;
}

void poser(AppState &app, const Mission &mission)
{
    app.missionStore().ajouter(mission);
    app.choreograph(QStringLiteral("mission-posee"), true);
    app.scheduleSave();
}

} // namespace MissionDeFond
