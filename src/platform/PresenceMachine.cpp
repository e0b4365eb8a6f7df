#include "platform/PresenceMachine.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

constexpr int delaiDBusMs = 2000;

// The extension answers in milliseconds for the whole X server, keyboard and pointer alike.
std::optional<double> inactiviteX11()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *d = x11 ? x11->display() : nullptr;
    if (!d)
        return std::nullopt;
    int evenement = 0, erreur = 0;
    if (!XScreenSaverQueryExtension(d, &evenement, &erreur))
        return std::nullopt;
    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<double> r;
    if (XScreenSaverQueryInfo(d, DefaultRootWindow(d), info))
        r = double(info->idle) / 1000.0;
    XFree(info);
    return r;
}

class Inactivite final : public InactiviteMachine {
public:
    Inactivite(const QDBusConnection &session, std::function<double()> repli) : session(session), repli(std::move(repli)) {}

    std::optional<double> idleSeconds() override
    {
        if (const auto x = inactiviteX11())
            return x;
        if (ecranOffert && session.isConnected()) {
            const QDBusMessage appel = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
            const QDBusReply<quint32> r = session.call(appel, QDBus::Block, delaiDBusMs);
            if (r.isValid())
                return double(r.value()) / 1000.0;
            // Not offered here: not asked again in this run.
            ecranOffert = false;
        }
        if (repli)
            return repli();
        return std::nullopt;
    }

private:
    QDBusConnection session;
    std::function<double()> repli;
    bool ecranOffert = true;
};

class InhibiteurLogind final : public MaintienSysteme {
public:
    InhibiteurLogind(const QDBusConnection &systeme, QString pourquoi) : systeme(systeme), pourquoi(std::move(pourquoi)) {}

    bool prendre() override
    {
        if (descripteur.isValid())
            return true;
        if (!systeme.isConnected())
            return false;
        QDBusMessage appel = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
        appel << QStringLiteral("idle") << QStringLiteral("Harlune") << pourquoi << QStringLiteral("block");
        const QDBusReply<QDBusUnixFileDescriptor> r = systeme.call(appel, QDBus::Block, delaiDBusMs);
        if (!r.isValid() || !r.value().isValid())
            return false;
        descripteur = r.value();
        return true;
    }

    // Closing our copy of the descriptor ends the inhibition.
    void relacher() override { descripteur = QDBusUnixFileDescriptor(); }
    bool tenu() const override { return descripteur.isValid(); }

private:
    QDBusConnection systeme;
    QString pourquoi;
    QDBusUnixFileDescriptor descripteur;
};

} // namespace

namespace PresenceMachine {

std::unique_ptr<InactiviteMachine> inactivite(const QDBusConnection &session, std::function<double()> repli)
{
    return std::make_unique<Inactivite>(session, std::move(repli));
}

std::unique_ptr<MaintienSysteme> maintien(const QDBusConnection &systeme, const QString &pourquoi)
{
    return std::make_unique<InhibiteurLogind>(systeme, pourquoi);
}

} // namespace PresenceMachine
