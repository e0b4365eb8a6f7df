#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>

class AppState;
class QSocketNotifier;
class QTimer;

// The last save: when the application quits, and when the process receives SIGTERM, after
// which it exits with status 0. The signal only writes one byte to a socket; the save runs
// in the event loop. A write the disk still refuses then is said before the exit. A process
// whose event loop is stuck still ends, `delaiArretForce` after the signal.
class TerminaisonSession : public QObject {
    Q_OBJECT
public:
    explicit TerminaisonSession(AppState &app);
    ~TerminaisonSession() override;

    // The last chance before quitting: the session saved and every waiting write tried once
    // more; what the disk still refuses, named, empty when everything is written.
    static QStringList ecrituresAvantDeQuitter(AppState &app);
    // What the quit's notice says of them.
    static QString avisEcrituresPerdues(const QStringList &perdues);

    // How long a last word on what the disk refused stays on the screen before the exit.
    static constexpr std::chrono::milliseconds graceAvantFin{3000};
    // How long after SIGTERM the process is ended even when its event loop no longer turns: the
    // orderly end above, then the teardown, take well under that.
    static constexpr std::chrono::seconds delaiArretForce{15};

private:
    void surSigterm();

    AppState &app;
    QSocketNotifier *notifier = nullptr;
    // Set once what the disk refused is on the screen: the exit that follows it.
    std::unique_ptr<QTimer> fin;
};
