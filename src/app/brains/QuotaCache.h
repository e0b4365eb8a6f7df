#pragma once

#include "brains/BrainQuota.h"

#include <QMap>
#include <QMutex>

#include <QCoroTask>

class Brain;
class RateLimiter;

// The last quota read of each back-end, served for five minutes after its reading. Any thread.
class QuotaCache {
public:
    static QuotaCache &shared();

    std::optional<BrainQuota> valeur(const QString &id, const QDateTime &now);
    QMap<QString, BrainQuota> copie();
    // A reading made elsewhere (an agent tool's account), replacing the earlier one.
    void poser(const BrainQuota &quota);
    // Every reading forgotten: the next refresh asks the brains again.
    void oublier();
    // One reading forgotten.
    void oublier(const QString &id);
    // A fresh reading, else the brain's own; a window at 95 % or more pauses the brain until it
    // resets. Never fails.
    QCoro::Task<std::optional<BrainQuota>> rafraichir(std::shared_ptr<const Brain> brain, RateLimiter &limiter);

private:
    QMutex lock;
    QMap<QString, BrainQuota> cache;
};
