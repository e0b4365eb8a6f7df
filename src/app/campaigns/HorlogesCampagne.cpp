#include "campaigns/HorlogesCampagne.h"

#include <algorithm>
#include <cmath>

namespace {

// Dropping the handle cancels the call; the flag is shared with the clock's pending list.
class EcheanceManuelle final : public Echeance {
public:
    explicit EcheanceManuelle(std::shared_ptr<std::atomic<bool>> vivante) : vivante(std::move(vivante)) {}
    ~EcheanceManuelle() override { *vivante = false; }

private:
    std::shared_ptr<std::atomic<bool>> vivante;
};

} // namespace

HorlogeVoix::HorlogeVoix(QDateTime depart) : instant(depart.toUTC()) {}

QDateTime HorlogeVoix::maintenant() const
{
    const QMutexLocker garde(&verrou);
    return instant;
}

void HorlogeVoix::avancer(double secondes)
{
    const qint64 ms = secondes > 0 && std::isfinite(secondes) ? qint64(std::llround(secondes * 1000.0)) : 0;
    std::vector<Tache> dues;
    {
        const QMutexLocker garde(&verrou);
        instant = instant.addMSecs(ms);
        const auto reste = std::stable_partition(taches.begin(), taches.end(),
                                                 [this](const Tache &t) { return t.quand > instant; });
        dues.assign(std::make_move_iterator(reste), std::make_move_iterator(taches.end()));
        taches.erase(reste, taches.end());
    }
    std::sort(dues.begin(), dues.end(), [](const Tache &a, const Tache &b) {
        return a.quand != b.quand ? a.quand < b.quand : a.ordre < b.ordre;
    });
    for (const Tache &t : dues)
        if (*t.vivante)
            t.action();
}

std::unique_ptr<Echeance> HorlogeVoix::apres(std::chrono::milliseconds delai, std::function<void()> action)
{
    auto vivante = std::make_shared<std::atomic<bool>>(true);
    {
        const QMutexLocker garde(&verrou);
        taches.push_back({instant.addMSecs(std::max<qint64>(0, delai.count())), prochainOrdre++,
                          std::move(action), vivante});
    }
    return std::make_unique<EcheanceManuelle>(vivante);
}
