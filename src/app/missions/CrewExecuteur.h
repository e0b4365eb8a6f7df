#pragma once

#include "missions/ExecuteurTache.h"

#include <QUuid>

class AppState;

// Runs a mission task the way a routed request of its role runs, then reads what the work
// left behind: a held action, a question for the user, or the role's panel.
class CrewExecuteur final : public ExecuteurTache {
public:
    explicit CrewExecuteur(AppState &app) : app(app) {}
    QCoro::Task<ResultatTache> executer(TacheCrew tache, Mission mission) override;

    // What the role had left before the task's work: its panel's last line and the moment of
    // its pending question, so that only what this work raised decides the outcome.
    struct Trace {
        std::optional<QUuid> derniereLigne;
        std::optional<QDateTime> questionA;
    };
    static Trace releve(AppState &app, AgentKind role);
    static ResultatTache issue(AppState &app, const TacheCrew &tache, const Trace &avant);

private:
    AppState &app;
};
