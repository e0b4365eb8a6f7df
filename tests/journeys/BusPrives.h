#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

// A journey's own D-Bus: a private bus daemon, and python-dbusmock's stand-ins of the desktop's
// services on it, so that nothing the cockpit posts reaches the machine's real buses.
namespace wxtest {

struct Bus {
    QProcess demon;
    QString adresse;
};

inline std::unique_ptr<Bus> ouvrirBus()
{
    auto b = std::make_unique<Bus>();
    b->demon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--print-address=1")});
    if (!b->demon.waitForStarted(5000) || !b->demon.waitForReadyRead(5000))
        return nullptr;
    b->adresse = QString::fromLatin1(b->demon.readLine()).trimmed();
    return b;
}

// One dbusmock template on the given bus; returns once its name is owned.
inline std::unique_ptr<QProcess> maquette(const QProcessEnvironment &env, const QStringList &arguments,
                                          const QString &nom, bool systeme)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    if (!p->waitForStarted(5000))
        return nullptr;
    for (int i = 0; i < 100; ++i) {
        QProcess q;
        q.setProcessEnvironment(env);
        q.start(QStringLiteral("dbus-send"), {systeme ? QStringLiteral("--system") : QStringLiteral("--session"),
                                              QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                                              QStringLiteral("/org/freedesktop/DBus"),
                                              QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                              QStringLiteral("string:") + nom});
        q.waitForFinished(5000);
        if (q.readAllStandardOutput().contains("true"))
            return p;
        p->waitForReadyRead(100);
    }
    return nullptr;
}

} // namespace wxtest
