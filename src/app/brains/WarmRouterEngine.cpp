#include "brains/WarmRouterEngine.h"

#include "brains/AttenteHorloge.h"
#include "state/Horloge.h"

WarmRouterEngine::WarmRouterEngine(Spawn spawn, int threshold, Horloge &horloge, std::function<void(int)> onRecycle)
    : spawn(std::move(spawn)), m_threshold(threshold), horloge(horloge), onRecycle(std::move(onRecycle))
{
}

WarmRouterEngine::~WarmRouterEngine()
{
    *vivant = false;
}

void WarmRouterEngine::annoncerFin()
{
    if (session)
        session->annoncerFin();
}

void WarmRouterEngine::fermer()
{
    if (session)
        session->fermer();
    session.reset();
}

QCoro::Task<ResultatTour> WarmRouterEngine::route(QString message, double timeout)
{
    const QDateTime limite = horloge.maintenant().addMSecs(std::chrono::milliseconds(busyWait).count());
    while (busy) {
        if (horloge.maintenant() > limite)
            co_return std::unexpected(WarmError::busy);
        co_await AttenteHorloge(horloge, sondage);
    }
    busy = true;
    struct Liberer {
        WarmRouterEngine *moteur;
        std::shared_ptr<bool> vivant;
        ~Liberer()
        {
            if (*vivant)
                moteur->busy = false;
        }
    } liberer{this, vivant};

    const QDateTime now = horloge.maintenant();
    const bool frais = lastUsed && lastUsed->secsTo(now) <= idleLimit.count();
    if (!session || !session->isAlive() || !frais) {
        if (session)
            session->terminate();
        session.reset();
        auto nouvelle = co_await spawn();
        if (!nouvelle)
            co_return std::unexpected(WarmError::unavailable);
        session = std::move(nouvelle);
        turnCount = 0;
    }

    auto tour = co_await session->send(message, timeout);
    if (!tour) {
        if (session) {
            session->terminate();
            session.reset();
        }
        co_return tour;
    }
    ++turnCount;
    lastUsed = horloge.maintenant();
    if (turnCount >= m_threshold) {
        // Started now, so the next turn does not pay for it; kept old when it cannot start.
        auto remplacante = co_await spawn();
        if (remplacante) {
            if (session)
                session->terminate();
            session = std::move(remplacante);
            turnCount = 0;
            if (onRecycle)
                onRecycle(m_threshold);
        }
    }
    co_return tour;
}

QCoro::Task<void> WarmRouterEngine::prewarm()
{
    if (session || busy)
        co_return;
    busy = true;
    const std::shared_ptr<bool> encore = vivant;
    auto nouvelle = co_await spawn();
    if (!*encore)
        co_return; // the engine went while the process started
    busy = false;
    if (nouvelle && !session)
        session = std::move(nouvelle);
    turnCount = 0;
    lastUsed = horloge.maintenant();
}
