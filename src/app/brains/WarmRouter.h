#pragma once

#include "brains/WarmProcess.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

struct EnvFile;
class Horloge;
class WarmRouterEngine;

// Routing without a process start each time: one claude process kept warm with the routing
// instructions as its system prompt. The orchestrator asks it first when claude is the primary
// routing brain and falls back on the cascade on any error. One per process.
class WarmRouter {
public:
    // Read from ~/brelvo/.env at every use.
    struct Settings {
        bool on = true;
        int recycle = 15;
        static Settings depuis(const EnvFile &env);
        bool operator==(const Settings &) const = default;
    };
    using SurEvenement = std::function<void(const QString &)>;

    static WarmRouter &shared();
    explicit WarmRouter(Horloge &horloge);
    ~WarmRouter();

    Settings settings() const;
    // Starts the process ahead of the first request when the router is on; returns at once.
    void prewarm();
    // The reply text; main thread.
    QCoro::Task<std::expected<QString, WarmError>> route(QString message, double timeout);
    // Told of recycles; called on the main thread.
    void setOnEvent(SurEvenement rappel);
    // Ends the warm child and drops the engine for good; later calls find the router off.
    void fermer();
    // Ends the warm child and forgets the engine, the recycle count and the listener: the next
    // use starts as the process's first did (a process that hosts one cockpit after another).
    void oublier();
    // The quit has begun: the warm child is asked to end now, in parallel with the rest.
    void annoncerFin();

    // The routing sentence, a blank line and the orchestrator's instructions.
    static QString systemPrompt();

private:
    WarmRouterEngine *moteur();
    void noterRecyclage(int seuil);

    Horloge &horloge;
    QMutex lock;
    std::unique_ptr<WarmRouterEngine> engine;
    int recycleNoted = 0;
    bool ferme = false;
    SurEvenement onEvent;
};
