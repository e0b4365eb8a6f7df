#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// The control groups of one sandboxed run, below the cockpit's own groups, where the hierarchy
// lets us write (cgroup v1 or v2, as root or with a delegated subtree): one of the pids
// controller that bounds how many processes the run holds at once, one of the memory
// controller that bounds the memory of the whole run, however many processes share it (a
// per-process cap lets sixty children take sixty times as much). In cgroup v2 both are the
// same folder. Removed when destroyed, once their processes are gone.
class GroupeBac {
public:
    // Nothing when neither controller can take a child here; a group with only one of them
    // when only one can.
    static std::unique_ptr<GroupeBac> creer(int processus, qint64 memoire);
    ~GroupeBac();
    GroupeBac(const GroupeBac &) = delete;
    GroupeBac &operator=(const GroupeBac &) = delete;

    // The cgroup.procs files a child writes itself into before it executes.
    QList<QByteArray> procs() const;
    bool bornePids() const { return !m_pids.isEmpty(); }
    bool borneMemoire() const { return !m_memoire.isEmpty(); }
    // Whether a fork was refused at the group's maximum.
    bool plein() const;
    // How many of the run's processes the kernel ended at its memory maximum.
    qint64 tues() const;

private:
    GroupeBac() = default;
    QString m_pids, m_memoire;
    bool m_v2 = false; // the memory folder is a cgroup v2 one
};
