#pragma once

#include "headless/StatutExact.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one reader of the hook status files that every watcher of a session shares (the
// terminal tick, the door, announcements…): within 0.4 s of a disk read they all get the
// same answer without touching the disk. A reading that finds another status than the one
// held says so, so that what shows a session's state follows its hooks. Main thread only.
class StatutsExacts : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 reutilisationMs = 400;

    struct Entree {
        StatutExact statut;
        QDateTime lu; // when it was read, not the time written in the line
        QDateTime ecrit; // the time written in the line
        bool operator==(const Entree &) const = default;
    };

    // The session's status at `now`: a fresh cached one, else the file's, else the last
    // one cached whatever its age, else nothing.
    std::optional<StatutExact> statut(const QString &base, const QString &session, const QDateTime &now);
    // The same, the state directory asked of `base` only when the disk is read: working it out
    // costs more than a fresh cached answer.
    std::optional<StatutExact> statut(const std::function<QString()> &base, const QString &session,
                                      const QDateTime &now);

    // The next reading of the session goes to disk (and none is left to fall back on).
    void oublier(const QString &session);
    // Its status file has just changed: the next reading goes to disk, what was held is kept
    // to fall back on.
    void fichierChange(const QString &session);

    // The question on the session's screen went away at `a` (answered, or refused with Escape,
    // which no hook reports): a needs-you written before then no longer holds. A question
    // shown again lets the next needs-you count.
    void questionQuittee(const QString &session, const QDateTime &a);
    void questionPosee(const QString &session);
    // The status held says the agent needs the user, but it was written before its question went.
    bool besoinPerime(const QString &session) const;

    const QHash<QString, Entree> &cache() const { return m_cache; }

signals:
    void change(const QString &session);

private:
    QHash<QString, Entree> m_cache;
    // When a reading last found no status in the file (none yet, or no file), reused as a
    // status is: a session whose hooks have not spoken yet costs no read at every ask.
    QHash<QString, QDateTime> m_vides;
    QHash<QString, QDateTime> m_questionsQuittees;
};
