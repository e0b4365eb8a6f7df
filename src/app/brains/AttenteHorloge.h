#pragma once

#include "state/Horloge.h"

#include <chrono>
#include <coroutine>
#include <memory>

// Awaits a delay on an injectable clock, so tests move time instead of sleeping.
class AttenteHorloge {
public:
    AttenteHorloge(Horloge &horloge, std::chrono::milliseconds delai) : horloge(horloge), delai(delai) {}
    bool await_ready() const { return delai.count() <= 0; }
    void await_suspend(std::coroutine_handle<> suite)
    {
        echeance = horloge.apres(delai, [suite] { suite.resume(); });
    }
    void await_resume() {}

private:
    Horloge &horloge;
    std::chrono::milliseconds delai;
    std::unique_ptr<Echeance> echeance;
};
