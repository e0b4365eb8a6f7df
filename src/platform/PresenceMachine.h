#pragma once

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

// Seconds since the last keyboard, mouse or scroll input anywhere on the machine; nothing
// when the desktop does not say.
class InactiviteMachine {
public:
    virtual ~InactiviteMachine() = default;
    virtual std::optional<double> idleSeconds() = 0;
};

// Keeps the machine from idle sleep while held.
class MaintienSysteme {
public:
    virtual ~MaintienSysteme() = default;
    // Whether the hold was taken; nothing is reported otherwise.
    virtual bool prendre() = 0;
    virtual void relacher() = 0;
    virtual bool tenu() const = 0;
};

namespace PresenceMachine {
// X11's MIT-SCREEN-SAVER extension, else the session's org.freedesktop.ScreenSaver, else
// `repli` (the cockpit's own input).
std::unique_ptr<InactiviteMachine> inactivite(const QDBusConnection &session, std::function<double()> repli);
// logind's "idle" inhibitor on that bus, held by its descriptor; `pourquoi` names it.
std::unique_ptr<MaintienSysteme> maintien(const QDBusConnection &systeme, const QString &pourquoi);
} // namespace PresenceMachine
