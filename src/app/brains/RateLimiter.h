#pragma once

#include "brains/BrainError.h"
#include "brains/RateLimitDetecteur.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>

#include <functional>
#include <variant>

// The state of one back-end: paused until a date for a reason, or available.
namespace Backend {
struct EnPause {
    RateLimitIndice indice;
    bool operator==(const EnPause &) const = default;
};
struct Disponible {
    bool operator==(const Disponible &) const = default;
};
} // namespace Backend
using BackendEtat = std::variant<Backend::EnPause, Backend::Disponible>;

// Which back-ends rest and until when. Pauses end by themselves: the first snapshot taken at or
// after a resume date makes the back-end available again. Any thread; the change callback is
// always delivered later on the main thread.
class RateLimiter {
public:
    using SurChangement = std::function<void(const QString &id, const BackendEtat &etat)>;

    static RateLimiter &shared();

    QMap<QString, BackendEtat> snapshot(const QDateTime &now);
    // True when the error shows a rate limit (the back-end is then paused).
    bool signaler(const QString &id, const ErreurCerveau &erreur, const QDateTime &now);
    // Keeps a pause that already ends at the same time or later.
    void mettreEnPause(const QString &id, const RateLimitIndice &indice, const QDateTime &now);
    void setOnChange(SurChangement rappel);

private:
    QMutex lock;
    QMap<QString, BackendEtat> etats;
    SurChangement onChange;
};
