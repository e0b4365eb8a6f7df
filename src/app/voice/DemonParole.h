#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <optional>

class QProcess;

// The speech-dispatcher the system voice talks to. One that already serves the user's socket
// (the desktop's, another cockpit's) is shared. Otherwise the cockpit starts its own, as its
// child in a process group of its own, logging nowhere, and ends it with its output modules
// when the voice goes, or when the cockpit dies (the kernel then kills it).
// Left to the speech client, the daemon was spawned detached, outlived every cockpit and logged
// thousands of lines per start to a group-readable file.
// Blocking: runs on the voice's own thread, where connecting blocks anyway.
class DemonParole {
public:
    enum class Issue { partage, lance, absent };

    explicit DemonParole(QString programme = QStringLiteral("/usr/bin/speech-dispatcher"));
    ~DemonParole();
    DemonParole(const DemonParole &) = delete;
    DemonParole &operator=(const DemonParole &) = delete;

    // The socket the speech client connects to under `env`: SPEECHD_ADDRESS's choice is the
    // user's (nothing here), else "<runtime dir>/speech-dispatcher/speechd.sock", the runtime
    // dir being XDG_RUNTIME_DIR, else the cache folder, as the client reckons it.
    static std::optional<QString> socketPar(const QProcessEnvironment &env);
    // True when something accepts a connection on `socket`.
    static bool repond(const QString &socket);

    // Shares the daemon serving `env`'s socket, or starts one and waits (at most `attenteMs`)
    // until it takes clients.
    Issue assurer(const QProcessEnvironment &env, int attenteMs = 8000);
    // The daemon this object started, while it runs.
    std::optional<qint64> pid() const;

private:
    // Ends the daemon started here and its group.
    void arreter();

    QString m_programme;
    std::unique_ptr<QProcess> m_processus;
};
