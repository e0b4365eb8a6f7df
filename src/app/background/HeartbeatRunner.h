#pragma once

#include "background/Heartbeat.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class AppState;
class NotifPorter;

// Every period, turns what deserves the user's attention into signals, each raised once, and
// delivers them: history, a notification when the window is not active, speech when urgent.
class HeartbeatRunner : public QObject {
    Q_OBJECT
public:
    HeartbeatRunner(AppState &app, std::unique_ptr<NotifPorter> notifications);
    ~HeartbeatRunner() override;

    // Starts (or restarts) the loop; nothing when headless or in demo mode. The first pass
    // comes one period after the start.
    void demarrer();
    // One pass: returns the signals delivered.
    QList<SignalHeartbeat> passe();
    MondeHeartbeat monde() const;
    NotifPorter &notifications() const { return *m_notifications; }

private:
    QCoro::Task<void> boucle(quint64 generation);
    void porterSignal(const SignalHeartbeat &signal);

    AppState &app;
    std::unique_ptr<NotifPorter> m_notifications;
    quint64 m_generation = 0;
};
