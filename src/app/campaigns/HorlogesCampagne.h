#pragma once

#include "kit/temps/Horloge.h"

#include <QDateTime>
#include <QMutex>

#include <atomic>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// The time a campaign or a scripted scenario reads. Shared by reference between the player and
// the realtime client's callbacks.
class HorlogeCampagne {
public:
    virtual ~HorlogeCampagne() = default;
    virtual QDateTime maintenant() const = 0;
};

class HorlogeSysteme final : public HorlogeCampagne {
public:
    QDateTime maintenant() const override { return QDateTime::currentDateTimeUtc(); }
};

// A manual clock that only a script moves, and never backwards. It also serves the realtime
// client as its kit clock, so that a scripted run uses no real time at all: the client's
// delayed calls fall due when the script advances past them.
class HorlogeVoix final : public HorlogeCampagne, public Horloge {
public:
    explicit HorlogeVoix(QDateTime depart);

    QDateTime maintenant() const override;
    // Negative seconds count as 0. Delayed calls that fall due run afterwards, on the calling
    // thread, outside the lock, in the order of their due instants.
    void avancer(double secondes);

    [[nodiscard]] std::unique_ptr<Echeance> apres(std::chrono::milliseconds delai,
                                                  std::function<void()> action) override;

private:
    struct Tache {
        QDateTime quand;
        quint64 ordre;
        std::function<void()> action;
        std::shared_ptr<std::atomic<bool>> vivante;
    };

    mutable QMutex verrou;
    QDateTime instant;
    quint64 prochainOrdre = 0;
    std::vector<Tache> taches;
};
