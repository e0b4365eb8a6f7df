#pragma once

#include "brains/WarmProcess.h"
#include "shell/Crochet.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Horloge;

// One turn at a time on one warm session: reused while alive and not idle too long, replaced
// when found dead or idle, dropped after a failed turn, and replaced right after the turn that
// reaches the recycle threshold. Main thread; a second turn waits for the first at most 3 s.
// The engine outlives its turns (the shared router keeps it for the process).
class WarmRouterEngine {
public:
    // A new session, or none when it cannot start.
    using Spawn = std::function<QCoro::Task<std::unique_ptr<WarmSession>>()>;

    WarmRouterEngine(Spawn spawn, int threshold, Horloge &horloge, std::function<void(int)> onRecycle);
    ~WarmRouterEngine();

    QCoro::Task<ResultatTour> route(QString message, double timeout);
    // Starts a session ahead of the first turn when there is none.
    QCoro::Task<void> prewarm();
    // Ends the session at once, for an application going away.
    void fermer();
    // Asks the session's child to end, without waiting (the application is about to quit).
    void annoncerFin();

    int threshold() const { return m_threshold; }
    bool hasSession() const { return session != nullptr; }

    static constexpr std::chrono::seconds idleLimit{900};
    static constexpr std::chrono::seconds busyWait{3};
    static constexpr std::chrono::milliseconds sondage{40};

private:
    Spawn spawn;
    int m_threshold;
    Horloge &horloge;
    Crochet<void(int)> onRecycle{"WarmRouterEngine::onRecycle"};
    std::unique_ptr<WarmSession> session;
    int turnCount = 0;
    bool busy = false;
    std::optional<QDateTime> lastUsed; // none: the distant past
    std::shared_ptr<bool> vivant = std::make_shared<bool>(true);
};
