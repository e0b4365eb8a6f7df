#include "background/Veilleuse.h"

#include "background/VeilleStore.h"
#include "intents/PlanPropose.h"
#include "shell/Traduction.h"
#include "state/AppState.h"
#include "state/HudStore.h"

namespace Veilleuse {

void finishNight(AppState &app, double absence)
{
    VeilleStore &v = app.veille();
    if (!v.nightLog)
        return;
    const NightLog log = *std::exchange(v.nightLog, std::nullopt);
    const bool du = absence >= 3600 || log.preparations.size() + log.greenLightsWaiting.size() >= 1;
    if (du)
        presentNightReport(app, NightReport::from(log, log.end.value_or(app.horloge().maintenant())));
    app.scheduleSave();
}

void presentNightReport(AppState &app, NightReport rapport)
{
    const NightReport r = rapport;
    app.veille().setNightReport(std::move(rapport));
    const QString resume = r.resume();
    app.addHistory(QStringLiteral("☀"), resume);
    if (!resume.isEmpty())
        emit app.hud().annonce(resume);
    if (!r.aDuNeuf() || !peutAnnoncer(app))
        return;
    app.replyOriginVoice = false;
    app.say(r.spoken());
    app.revueLeconsProposee = false;
    proposerRevueLecons(app);
}

void raconteLaNuit(AppState &app)
{
    if (const auto &r = app.veille().nightReport()) {
        app.say(r->spoken());
        return;
    }
    app.say(L(QStringLiteral("Aucune veille à raconter.")));
    app.addHistory(QStringLiteral("•"), L(QStringLiteral("« Raconte-moi la nuit » — aucun rapport disponible")));
}

void noterFeuVert(AppState &app, const QString &titre)
{
    auto &log = app.veille().nightLog;
    if (!app.veilleuse() || !log)
        return;
    log->attendreFeuVert(titre);
    app.scheduleSave();
}

} // namespace Veilleuse
