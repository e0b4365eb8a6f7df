#include "background/JobsStore.h"

#include <algorithm>

JobsStore::JobsStore(QObject *parent) : QObject(parent) {}

void JobsStore::setJobs(QList<JobRecurrent> jobs)
{
    // A file edited by hand may repeat an id: the first one stands.
    QList<JobRecurrent> uniques;
    for (JobRecurrent &j : jobs)
        if (std::none_of(uniques.begin(), uniques.end(), [&](const JobRecurrent &u) { return u.id == j.id; }))
            uniques.append(std::move(j));
    m_jobs = std::move(uniques);
    emit jobsChanged();
}

std::optional<JobRecurrent> JobsStore::job(const QString &id) const
{
    for (const JobRecurrent &j : m_jobs)
        if (j.id == id)
            return j;
    return std::nullopt;
}

void JobsStore::ajouter(const JobRecurrent &job)
{
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const JobRecurrent &j) { return j.id == job.id; });
    if (it != m_jobs.end())
        *it = job;
    else
        m_jobs.append(job);
    emit jobsChanged();
}

bool JobsStore::modifier(const QString &id, const std::function<void(JobRecurrent &)> &changement)
{
    for (JobRecurrent &j : m_jobs)
        if (j.id == id) {
            changement(j);
            emit jobsChanged();
            return true;
        }
    return false;
}

std::optional<bool> JobsStore::basculer(const QString &id)
{
    std::optional<bool> nouveau;
    modifier(id, [&](JobRecurrent &j) {
        j.actif = !j.actif;
        nouveau = j.actif;
    });
    return nouveau;
}

void JobsStore::marquerTir(const QString &id, const QDateTime &a)
{
    modifier(id, [&](JobRecurrent &j) {
        j.dernierTir = a;
        ++j.tirs;
    });
}

void JobsStore::marquerResultat(const QString &id, bool ok, const QString &resume)
{
    modifier(id, [&](JobRecurrent &j) {
        j.dernierOk = ok;
        j.dernierResultat = resume;
    });
}

bool JobsStore::retirer(const QString &id)
{
    const auto n = m_jobs.removeIf([&](const JobRecurrent &j) { return j.id == id; });
    if (n > 0)
        emit jobsChanged();
    return n > 0;
}

QJsonArray JobsStore::versJson() const
{
    QJsonArray t;
    for (const JobRecurrent &j : m_jobs)
        t.append(j.versJson());
    return t;
}

QList<JobRecurrent> JobsStore::depuisJson(const QJsonArray &tableau, const QDateTime &maintenant)
{
    QList<JobRecurrent> jobs;
    for (const QJsonValue &v : tableau)
        if (v.isObject())
            jobs.append(JobRecurrent::depuisJson(v.toObject(), maintenant));
    return jobs;
}
