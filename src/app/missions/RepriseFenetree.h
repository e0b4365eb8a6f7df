#pragma once

#include "missions/TacheCrew.h"

#include <QString>

#include <optional>
#include <variant>

class AppState;

// Handing a headless crew task over to a terminal window that resumes its session.
namespace RepriseFenetree {

namespace Verdicts {
struct Refus {
    QString message;
    bool operator==(const Refus &) const = default;
};
struct ReprendreEnVol {
    QString sessionId;
    bool operator==(const ReprendreEnVol &) const = default;
};
struct Reprendre {
    QString sessionId;
    bool operator==(const Reprendre &) const = default;
};
} // namespace Verdicts
using Verdict = std::variant<Verdicts::Refus, Verdicts::ReprendreEnVol, Verdicts::Reprendre>;

Verdict verdict(const std::optional<TacheCrew> &tache, bool enVol);

// Whether the window opened for this session still starts or runs.
bool fenetreVivante(const AppState &app, const QString &sessionId);

} // namespace RepriseFenetree

// The task to show when the user asks without naming one: a running one, else one waiting for
// the user, else the last that has a session.
std::optional<TacheCrew> tacheAMontrer(const AppState &app, const std::optional<QString> &mission);
// Opens (or brings forward) the window of a task's session; the terminal's name.
std::optional<QString> montrerTacheEnFenetre(AppState &app, const QString &tacheId);
