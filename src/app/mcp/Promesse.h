#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// A value that arrives later on the GUI thread, awaited by a coroutine there. Copies share the
// value; the first `tenir` wins, and resumes the waiting coroutine at once.
template<typename T>
class Promesse {
public:
    void tenir(T valeur) const
    {
        if (etat->valeur)
            return;
        etat->valeur = std::move(valeur);
        if (auto suite = std::exchange(etat->suite, {}))
            suite.resume();
    }

    bool await_ready() const noexcept { return etat->valeur.has_value(); }
    void await_suspend(std::coroutine_handle<> suite) const noexcept { etat->suite = suite; }
    T await_resume() const { return std::move(*etat->valeur); }

private:
    struct Etat {
        std::optional<T> valeur;
        std::coroutine_handle<> suite;
    };
    std::shared_ptr<Etat> etat = std::make_shared<Etat>();
};
