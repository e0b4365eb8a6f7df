#pragma once

#include <QStringList>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

// Every live hook of the process, by name: what lets a check of the composed cockpit find one
// that its owner never plugged in. Any thread.
namespace RegistreCrochets {
using Vide = bool (*)(const void *crochet);
void inscrire(const void *crochet, const char *nom, Vide vide);
void retirer(const void *crochet);
// Where the listing stands: hooks made or moved later come after it.
quint64 marque();
// The names of the live hooks still empty, each once, sorted; with `depuis`, only those made
// or moved after that mark.
QStringList vides(quint64 depuis = 0);
} // namespace RegistreCrochets

// A hook: a function one subsystem calls and another plugs in. It is a std::function in all it
// does but copying, and carries the name its declaration gives it ("Owner::member"): a named
// hook is listed while it lives, wherever it moves. One made without a name (from a callable,
// or empty on purpose where a record is written out, `{}`) is listed once a named one is moved
// into it.
template <class Signature> class Crochet : public std::function<Signature> {
    using Base = std::function<Signature>;

public:
    Crochet() = default;
    Crochet(std::nullptr_t) {}
    explicit Crochet(const char *nom) : nom_(nom) { inscrire(); }
    template <class F>
    requires std::is_constructible_v<Base, F> Crochet(const char *nom, F &&f)
        : Base(std::forward<F>(f)), nom_(nom)
    {
        inscrire();
    }
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Crochet> && !std::is_convertible_v<F, const char *> &&
             std::is_constructible_v<Base, F>) Crochet(F &&f)
        : Base(std::forward<F>(f))
    {
    }
    // No copy: a std::function made from a hook would hold the hook itself and count as set
    // even while the hook is empty. A hook moves; `fonction()` hands out a plain copy.
    Crochet(const Crochet &) = delete;
    Crochet(Crochet &&autre) noexcept : Base(std::move(static_cast<Base &>(autre))), nom_(autre.nom_)
    {
        inscrire();
    }
    ~Crochet()
    {
        if (nom_)
            RegistreCrochets::retirer(this);
    }

    // Plugging in keeps the hook's own name.
    Crochet &operator=(const Crochet &) = delete;
    Crochet &operator=(Crochet &&autre) noexcept
    {
        Base::operator=(std::move(static_cast<Base &>(autre)));
        adopter(autre.nom_);
        return *this;
    }
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Crochet> && std::is_assignable_v<Base &, F>) Crochet &
    operator=(F &&f)
    {
        Base::operator=(std::forward<F>(f));
        return *this;
    }

    const char *nom() const { return nom_; }
    // A plain std::function: a copy of the hook, or what it held, leaving it empty.
    const Base &fonction() const { return *this; }
    Base prendre() { return std::exchange(static_cast<Base &>(*this), nullptr); }

private:
    static bool estVide(const void *crochet) { return !*static_cast<const Crochet *>(crochet); }
    void inscrire()
    {
        if (nom_)
            RegistreCrochets::inscrire(this, nom_, &Crochet::estVide);
    }
    void adopter(const char *nom)
    {
        if (!nom_ && nom) {
            nom_ = nom;
            inscrire();
        }
    }

    const char *nom_ = nullptr;
};
