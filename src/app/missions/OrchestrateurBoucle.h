#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

class AppState;

// What becomes of a mission once its runner finds nothing ready: a language model judges which
// criteria of its definition of done the finished tasks prove, then the mission is closed,
// stopped on a rail, or given its next wave. GUI thread, one per application state.
class OrchestrateurBoucle : public QObject {
    Q_OBJECT
public:
    static constexpr double delaiModele = 90;

    explicit OrchestrateurBoucle(AppState &app) : app(app) {}

    // True when the loop took charge (or the mission is gone); false: nothing decided.
    QCoro::Task<bool> passeSiNecessaire(QString missionId);
    QCoro::Task<bool> eclairer(QString missionId);

private:
    AppState &app;
};
