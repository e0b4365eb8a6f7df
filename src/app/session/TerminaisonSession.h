#pragma once

#include <QObject>

class AppState;
class QSocketNotifier;

// The last save: when the application quits, and when the process receives SIGTERM, after
// which it exits with status 0. The signal only writes one byte to a socket; the save runs
// in the event loop.
class TerminaisonSession : public QObject {
    Q_OBJECT
public:
    explicit TerminaisonSession(AppState &app);
    ~TerminaisonSession() override;

private:
    void surSigterm();

    AppState &app;
    QSocketNotifier *notifier = nullptr;
};
