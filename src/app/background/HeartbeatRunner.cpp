#include "background/HeartbeatRunner.h"

#include "background/VeilleStore.h"
#include "brains/AttenteHorloge.h"
#include "brains/BrainRouter.h"
#include "brains/RateLimiter.h"
#include "integrations/Appeau.h"
#include "intents/PlanPropose.h"
#include "missions/FileApprobations.h"
#include "missions/MissionStore.h"
#include "platform/NotificationsBureau.h"
#include "shell/BadgeDock.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

#include <QPointer>

namespace {

bool toutesEnPause(const QList<BrainPtr> &cerveaux, const QMap<QString, BackendEtat> &etats, const QDateTime &now)
{
    if (cerveaux.isEmpty())
        return false;
    return std::all_of(cerveaux.begin(), cerveaux.end(), [&](const BrainPtr &b) {
        const auto it = etats.find(b->id());
        if (it == etats.end())
            return false;
        const auto *pause = std::get_if<Backend::EnPause>(&*it);
        return pause && pause->indice.reprise > now;
    });
}

} // namespace

HeartbeatRunner::HeartbeatRunner(AppState &app, std::unique_ptr<NotifPorter> notifications)
    : app(app), m_notifications(std::move(notifications))
{
}

HeartbeatRunner::~HeartbeatRunner() = default;

void HeartbeatRunner::demarrer()
{
    if (app.headless || app.demoSeed)
        return;
    boucle(++m_generation);
}

QCoro::Task<void> HeartbeatRunner::boucle(quint64 generation)
{
    QPointer<HeartbeatRunner> moi(this);
    Horloge &horloge = app.horloge();
    for (;;) {
        co_await AttenteHorloge(horloge, std::chrono::seconds(Heartbeat::periodeSecondes()));
        if (!moi || moi->m_generation != generation)
            co_return;
        moi->passe();
    }
}

MondeHeartbeat HeartbeatRunner::monde() const
{
    MondeHeartbeat m;
    m.missions = app.missionStore().missions();
    for (const ActionEnAttente &a : app.approbations().attentes())
        m.idsApprobations.append(a.id);
    const QDateTime now = app.horloge().maintenant();
    m.quotaEpuise = toutesEnPause(app.brain().forgeBrains(), app.brain().limiter().snapshot(now), now);
    if (const auto &r = app.veille().nightReport()) {
        m.veilleAvecNeuf = r->aDuNeuf();
        m.idRapportNuit = r->id.toString(QUuid::WithoutBraces).toUpper();
    }
    return m;
}

QList<SignalHeartbeat> HeartbeatRunner::passe()
{
    const QList<SignalHeartbeat> signaux = Heartbeat::passe(monde(), app.veille().pouls);
    for (const SignalHeartbeat &s : signaux)
        porterSignal(s);
    if (!signaux.isEmpty())
        rafraichirBadgeDock(app);
    return signaux;
}

void HeartbeatRunner::porterSignal(const SignalHeartbeat &signal)
{
    app.addHistory(signal.glyphe(), signal.ligne);
    if (signal.cause == CauseHeartbeat::echec || signal.cause == CauseHeartbeat::quotaEpuiseSansReleve)
        app.veille().dernierEchec = app.horloge().maintenant();
    // Notifications are for a user away from the window, and nothing leaves at night.
    if (!app.headless && !app.demoSeed && !app.veilleuse() && !app.appActive())
        m_notifications->deliver(L(QStringLiteral("Harlune")), signal.ligne);
    const bool dansLaConversation = Appeau::appelerLAppeau(app, {.titre = L(QStringLiteral("Harlune")),
                                                                 .corps = signal.ligne,
                                                                 .merite = signal.merite(),
                                                                 .urgence = signal.merite()});
    // Said once: the open conversation that took it says it in its own time.
    if (signal.merite() && !app.headless && !dansLaConversation && peutAnnoncer(app)) {
        app.replyOriginVoice = false;
        app.say(signal.ligne);
    }
}
