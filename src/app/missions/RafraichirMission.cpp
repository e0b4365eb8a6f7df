#include "missions/RafraichirMission.h"

#include "missions/MissionCalcul.h"
#include "missions/MissionStore.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

void rafraichirMission(AppState &app, const QString &id, bool annoncer)
{
    app.choreograph(QStringLiteral("mission-maj"), true, false);
    rafraichirBadgeDock(app);
    app.scheduleSave();
    if (!annoncer)
        return;
    const auto m = app.missionStore().mission(id);
    if (!m)
        return;
    switch (MissionCalcul::statut(*m)) {
    case EtatMission::BesoinHumain:
        app.addHistory(QStringLiteral("•"), Lf(QStringLiteral("Mission en attente de vous : %@"), m->titre));
        app.say(Lf(QStringLiteral("La mission « %@ » attend de vous."), m->titre));
        break;
    case EtatMission::Terminee:
        app.addHistory(QStringLiteral("✓"), Lf(QStringLiteral("Mission terminée : %@"), m->titre));
        app.say(Lf(QStringLiteral("Mission terminée : %@."), m->titre));
        break;
    default:
        app.addHistory(QStringLiteral("•"), MissionCalcul::resume(*m));
        break;
    }
}
