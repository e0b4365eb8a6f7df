#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>

// A journey's own D-Bus: a private bus daemon, and python-dbusmock's stand-ins of the desktop's
// services on it, so that nothing the cockpit posts reaches the machine's real buses.
namespace wxtest {

struct Bus {
    // Its socket goes in a folder of its own, removed with it (a killed daemon leaves it behind).
    QTemporaryDir dossier;
    QProcess demon;
    QString adresse;
};

inline std::unique_ptr<Bus> ouvrirBus()
{
    auto b = std::make_unique<Bus>();
    if (!b->dossier.isValid())
        return nullptr;
    b->demon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                   QStringLiteral("--address=unix:dir=") + b->dossier.path(),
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
    p->start(QStringLiteral("/usr/bin/python3"),
             QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    if (!p->waitForStarted(5000))
        return nullptr;
    for (int i = 0; i < 100; ++i) {
        QProcess q;
        q.setProcessEnvironment(env);
        q.start(QStringLiteral("dbus-send"),
                {systeme ? QStringLiteral("--system") : QStringLiteral("--session"),
                 QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                 QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                 QStringLiteral("string:") + nom});
        q.waitForFinished(5000);
        if (q.readAllStandardOutput().contains("true"))
            return p;
        p->waitForReadyRead(100);
    }
    return nullptr;
}

// Both buses, and python-dbusmock's notification daemon on the session one, logging every call.
struct BureauPrive {
    std::unique_ptr<Bus> session, systeme;
    std::unique_ptr<QProcess> notifications;

    // False when dbus-daemon is missing or would not start.
    bool ouvrir()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return false;
        session = ouvrirBus();
        systeme = ouvrirBus();
        return session && systeme;
    }
    // The cockpit's environment leads to the buses; the daemon logs to `journal`.
    void brancher(QProcessEnvironment &env, const QString &journal)
    {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session->adresse);
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systeme->adresse);
        notifications = maquette(env,
                                 {QStringLiteral("--template"), QStringLiteral("notification_daemon"),
                                  QStringLiteral("-l"), journal},
                                 QStringLiteral("org.freedesktop.Notifications"), false);
    }
    // `autres` (stand-ins started on these buses) first, then the daemon and the buses.
    void fermer(std::initializer_list<QProcess *> autres = {})
    {
        for (QProcess *p : autres)
            arreter(p);
        for (QProcess *p :
             {notifications.get(), session ? &session->demon : nullptr, systeme ? &systeme->demon : nullptr})
            arreter(p);
        notifications.reset();
        session.reset();
        systeme.reset();
    }
    static void arreter(QProcess *p)
    {
        if (!p)
            return;
        p->kill();
        p->waitForFinished(5000);
    }
};

// at-spi2-core's accessibility bus, launched on the session bus of `env` and enabled as a screen
// reader enables it: applications that start after it expose their controls there.
struct BusAccessible {
    std::unique_ptr<QProcess> lanceur;

    // False when at-spi2-core is missing or its bus never answered.
    bool ouvrir(QProcessEnvironment env)
    {
        const QString programme = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        if (!QFile::exists(programme))
            return false;
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        lanceur = std::make_unique<QProcess>();
        lanceur->setProcessEnvironment(env);
        lanceur->start(programme, {QStringLiteral("--launch-immediately")});
        if (!lanceur->waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            QProcess q;
            q.setProcessEnvironment(env);
            q.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                     QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                     QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:ScreenReaderEnabled"),
                     QStringLiteral("variant:boolean:true")});
            q.waitForFinished(5000);
            if (q.exitStatus() == QProcess::NormalExit && q.exitCode() == 0)
                return true;
            lanceur->waitForReadyRead(100);
        }
        return false;
    }
    // Asked to stop, the launcher takes its accessibility bus down with it; killed, it would
    // leave that bus running.
    void fermer()
    {
        if (!lanceur)
            return;
        lanceur->terminate();
        lanceur->waitForFinished(5000);
        BureauPrive::arreter(lanceur.get());
        lanceur.reset();
    }
};

} // namespace wxtest
