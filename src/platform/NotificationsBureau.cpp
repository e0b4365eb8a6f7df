#include "platform/NotificationsBureau.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QVariantMap>

namespace {

class PorteurDBus : public NotifPorter {
public:
    explicit PorteurDBus(const QDBusConnection &bus) : bus(bus) {}

    void deliver(const QString &titre, const QString &corps) override
    {
        if (!bus.isConnected())
            return;
        QDBusMessage appel = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        appel << QStringLiteral("Wexmoor") << quint32(0) << QStringLiteral("wexmoor") << titre << corps
              << QStringList{} << QVariantMap{} << qint32(-1);
        // No reply is awaited: a missing daemon must not hold anything up.
        bus.asyncCall(appel);
    }

    void badge(int nombre) override
    {
        if (!bus.isConnected())
            return;
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/wexmoor"),
                                                         QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                         QStringLiteral("Update"));
        signal << QStringLiteral("application://wexmoor.desktop")
               << QVariantMap{{QStringLiteral("count"), qint64(nombre)}, {QStringLiteral("count-visible"), nombre > 0}};
        bus.send(signal);
    }

private:
    QDBusConnection bus;
};

} // namespace

namespace NotificationsBureau {

std::unique_ptr<NotifPorter> surBus(const QDBusConnection &bus)
{
    return std::make_unique<PorteurDBus>(bus);
}

std::unique_ptr<NotifPorter> session()
{
    return surBus(QDBusConnection::sessionBus());
}

} // namespace NotificationsBureau
