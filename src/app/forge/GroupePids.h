#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// A control group of the pids controller made for one sandboxed run, below the cockpit's own
// group, where the hierarchy lets us write (cgroup v1 or v2, as root or with a delegated
// subtree). Removed when destroyed, once its processes are gone.
class GroupePids {
public:
    // Nothing when no pids hierarchy of ours can take a child here.
    static std::unique_ptr<GroupePids> creer(int maximum);
    ~GroupePids();
    GroupePids(const GroupePids &) = delete;
    GroupePids &operator=(const GroupePids &) = delete;

    const QString &dossier() const { return m_dossier; }
    // The file a child writes itself into before it executes.
    QByteArray procs() const;
    // Whether a fork was refused at the group's maximum.
    bool plein() const;

private:
    explicit GroupePids(QString dossier) : m_dossier(std::move(dossier)) {}
    QString m_dossier;
};
