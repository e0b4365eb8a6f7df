#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace wxtest {

// A tmux server of the test's own (its socket name goes after -L), killed at the end
// whatever happens.
struct ServeurTmux {
    ServeurTmux()
        : socket(QStringLiteral("wx-test-%1-%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate()))
    {
    }
    // tmux leaves its socket file behind when its server ends.
    ~ServeurTmux()
    {
        tmux({QStringLiteral("kill-server")});
        QFile::remove(QStringLiteral("%1/tmux-%2/%3")
                          .arg(qEnvironmentVariable("TMUX_TMPDIR", QStringLiteral("/tmp")))
                          .arg(getuid())
                          .arg(socket));
    }
    ServeurTmux(const ServeurTmux &) = delete;
    ServeurTmux &operator=(const ServeurTmux &) = delete;

    // Runs one tmux command on this server and gives its standard output.
    QString tmux(const QStringList &arguments) const
    {
        QProcess p;
        p.start(QStringLiteral("tmux"), QStringList{QStringLiteral("-L"), socket} + arguments);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // What a client of this server is started with, before its command.
    QStringList options() const
    {
        return {QStringLiteral("-L"), socket, QStringLiteral("-f"), QStringLiteral("/dev/null")};
    }

    QString socket;
};

} // namespace wxtest
