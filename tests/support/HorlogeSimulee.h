#pragma once

#include "kit/temps/Horloge.h"

#include <QTimeZone>

#include <algorithm>
#include <memory>
#include <vector>

namespace wxtest {

// A clock that moves only when the test says so; delayed calls run in time order, each at
// its own due time, from inside avancer().
class HorlogeSimulee final : public Horloge {
public:
    explicit HorlogeSimulee(QDateTime depart = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3), Qt::UTC))
        : present(depart)
    {
    }

    QDateTime maintenant() const override { return present; }

    std::unique_ptr<Echeance> apres(std::chrono::milliseconds delai, std::function<void()> action) override
    {
        auto vivant = std::make_shared<bool>(true);
        const auto tot = qint64(double(delai.count()) * enAvance);
        taches.push_back({present.addMSecs(delai.count() - tot), ordre++, std::move(action), vivant});
        return std::make_unique<Jeton>(vivant);
    }

    void avancer(std::chrono::milliseconds duree)
    {
        const QDateTime fin = present.addMSecs(duree.count());
        for (;;) {
            auto prochaine =
                std::min_element(taches.begin(), taches.end(), [](const Tache &a, const Tache &b) {
                    return a.quand != b.quand ? a.quand < b.quand : a.ordre < b.ordre;
                });
            if (prochaine == taches.end() || prochaine->quand > fin)
                break;
            Tache t = std::move(*prochaine);
            taches.erase(prochaine);
            present = t.quand;
            if (*t.vivant)
                t.action();
        }
        present = fin;
    }

    // Delayed calls run this share of their delay early, as a coarse system timer may (5 %).
    double enAvance = 0;

    int enAttente() const
    {
        return int(std::count_if(taches.begin(), taches.end(), [](const Tache &t) { return *t.vivant; }));
    }

private:
    struct Jeton final : Echeance {
        explicit Jeton(std::shared_ptr<bool> v) : vivant(std::move(v)) {}
        ~Jeton() override { *vivant = false; }
        std::shared_ptr<bool> vivant;
    };
    struct Tache {
        QDateTime quand;
        int ordre;
        std::function<void()> action;
        std::shared_ptr<bool> vivant;
    };

    QDateTime present;
    int ordre = 0;
    std::vector<Tache> taches;
};

} // namespace wxtest
