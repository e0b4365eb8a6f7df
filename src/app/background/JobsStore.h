#pragma once

#include "background/JobRecurrent.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// The recurring jobs, in insertion order: the order of a pass's fires and of the card's rows.
// Ids stay unique. It never saves: its callers ask the session for a save. GUI thread only.
class JobsStore : public QObject {
    Q_OBJECT
public:
    explicit JobsStore(QObject *parent = nullptr);

    const QList<JobRecurrent> &jobs() const { return m_jobs; }
    void setJobs(QList<JobRecurrent> jobs);
    std::optional<JobRecurrent> job(const QString &id) const;

    // Replaces the job of the same id where it stands, else appends it.
    void ajouter(const JobRecurrent &job);
    // The new `actif`, or nothing when no job has this id.
    std::optional<bool> basculer(const QString &id);
    void marquerTir(const QString &id, const QDateTime &a);
    void marquerResultat(const QString &id, bool ok, const QString &resume);
    // Every job with this id; false when there was none.
    bool retirer(const QString &id);

    QJsonArray versJson() const;
    // Each object read on its own; an element that is not an object is skipped, so one bad
    // entry never costs the others.
    static QList<JobRecurrent> depuisJson(const QJsonArray &tableau, const QDateTime &maintenant);

signals:
    void jobsChanged();

private:
    bool modifier(const QString &id, const std::function<void(JobRecurrent &)> &changement);

    QList<JobRecurrent> m_jobs;
};
