#pragma once

#include <QDBusConnection>
#include <QString>

#include <memory>

// Notifications for a user away from the window, and the count beside the launcher's icon.
class NotifPorter {
public:
    virtual ~NotifPorter() = default;
    virtual void deliver(const QString &titre, const QString &corps) = 0;
    // The launcher entry's count; 0 hides it.
    virtual void badge(int nombre) = 0;
};

namespace NotificationsBureau {
// org.freedesktop.Notifications and the Unity launcher entry on that bus; with no bus or no
// notification service nothing is posted, and nothing waits for an answer.
std::unique_ptr<NotifPorter> surBus(const QDBusConnection &bus);
std::unique_ptr<NotifPorter> session();
} // namespace NotificationsBureau
