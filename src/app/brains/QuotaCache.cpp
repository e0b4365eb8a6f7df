#include "brains/QuotaCache.h"

#include "brains/Brain.h"
#include "brains/RateLimiter.h"

QuotaCache &QuotaCache::shared()
{
    static QuotaCache c;
    return c;
}

std::optional<BrainQuota> QuotaCache::valeur(const QString &id, const QDateTime &now)
{
    QMutexLocker verrou(&lock);
    const auto it = cache.constFind(id);
    if (it == cache.cend() || it->releveA.msecsTo(now) >= 300'000)
        return std::nullopt;
    return *it;
}

QMap<QString, BrainQuota> QuotaCache::copie()
{
    QMutexLocker verrou(&lock);
    return cache;
}

void QuotaCache::poser(const BrainQuota &quota)
{
    QMutexLocker verrou(&lock);
    cache.insert(quota.brain, quota);
}

void QuotaCache::oublier()
{
    QMutexLocker verrou(&lock);
    cache.clear();
}

void QuotaCache::oublier(const QString &id)
{
    QMutexLocker verrou(&lock);
    cache.remove(id);
}

QCoro::Task<std::optional<BrainQuota>> QuotaCache::rafraichir(std::shared_ptr<const Brain> brain, RateLimiter &limiter)
{
    if (auto frais = valeur(brain->id(), QDateTime::currentDateTimeUtc()))
        co_return frais;
    auto quota = co_await brain->fetchUsage();
    if (!quota)
        co_return std::nullopt;
    {
        QMutexLocker verrou(&lock);
        cache.insert(quota->brain, *quota);
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (const auto indice = RateLimitDetecteur::depuisUsage(*quota, 95, now))
        limiter.mettreEnPause(quota->brain, *indice, now);
    co_return quota;
}
