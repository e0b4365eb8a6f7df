#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// A pending delayed call; dropping the handle cancels it.
class Echeance {
public:
    virtual ~Echeance() = default;
};

// The time behaviour depends on (debounced saves, toast and speaking timers, a voice session's cap):
// behind this interface so that tests advance it instead of sleeping.
class Horloge {
public:
    virtual ~Horloge() = default;
    virtual QDateTime maintenant() const = 0;
    // Runs `action` on the calling thread's event loop after `delai`, unless cancelled.
    [[nodiscard]] virtual std::unique_ptr<Echeance> apres(std::chrono::milliseconds delai,
                                                          std::function<void()> action) = 0;

    // Wall time and Qt timers.
    static std::unique_ptr<Horloge> systeme();
};
