#include "shell/PulseStore.h"

#include "shell/Traduction.h"

#include <algorithm>

PulseStore::PulseStore(QObject *parent) : QObject(parent), m_orchestratorStatus(L(QStringLiteral("prêt"))) {}

void PulseStore::setOrchestratorStatus(const QString &status)
{
    if (status == m_orchestratorStatus)
        return;
    m_orchestratorStatus = status;
    emit orchestratorStatusChanged();
}

void PulseStore::setActiveRequests(int n)
{
    n = std::max(n, 0);
    if (n == m_activeRequests)
        return;
    m_activeRequests = n;
    emit activeRequestsChanged();
}

void PulseStore::setDimmedCardIds(const QSet<QString> &ids)
{
    if (ids == m_dimmedCardIds)
        return;
    m_dimmedCardIds = ids;
    emit dimmedCardIdsChanged();
}

QStringList PulseStore::dimmedCardIdsListe() const
{
    QStringList l(m_dimmedCardIds.begin(), m_dimmedCardIds.end());
    l.sort();
    return l;
}

void PulseStore::setBrainUsage(const BrainTotals &today, const QMap<QString, BrainTotals> &parTache)
{
    if (today == m_brainUsageToday && parTache == m_brainUsageByTask)
        return;
    m_brainUsageToday = today;
    m_brainUsageByTask = parTache;
    emit brainUsageChanged();
}
