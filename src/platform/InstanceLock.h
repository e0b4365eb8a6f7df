#pragma once

#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>

// One process per state directory: an exclusive advisory lock on "<dir>/.lock", which also
// holds the holder's pid. The kernel drops the lock when the descriptor closes or the process
// dies, so a crash never leaves the directory blocked.
class InstanceLock
{
public:
    struct Acquired;
    struct HeldByOther
    {
        std::optional<qint32> pid;
        bool operator==(const HeldByOther &) const = default;
    };
    struct Failed
    {
        QString reason;
        bool operator==(const Failed &) const = default;
    };
    struct Acquired
    {
        std::shared_ptr<InstanceLock> lock;
    };
    using Outcome = std::variant<Acquired, HeldByOther, Failed>;

    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Creates the directory (owner-only) when needed and tries the lock without waiting.
    // When another process holds it, waits up to `attentePid` for the holder's pid: a holder
    // that has just taken the lock may not have written it yet.
    static Outcome acquire(const QString &directory,
                           std::chrono::milliseconds attentePid = std::chrono::milliseconds(2000));
    // The pid written in the directory's lock file, when it is a plain 32-bit decimal.
    static std::optional<qint32> holderPID(const QString &directory);
    // The same rule applied to a text.
    static std::optional<qint32> lirePID(const QByteArray &contenu);

    int fd() const { return m_fd; }
    QString file() const { return m_file; }

private:
    InstanceLock(int fd, QString file) : m_fd(fd), m_file(std::move(file)) {}

    int m_fd;
    QString m_file;
};
