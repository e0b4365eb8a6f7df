#pragma once

#include <QString>

#include <optional>
#include <variant>

// Life of a terminal's child. Ended states (termine, echec) never move again.
namespace EtatsTerminal {
struct Termine {
    int code = 0;
    bool operator==(const Termine &) const = default;
};
struct Echec {
    QString message;
    bool operator==(const Echec &) const = default;
};
struct Demarrage {
    bool operator==(const Demarrage &) const = default;
};
struct Vivant {
    bool operator==(const Vivant &) const = default;
};
} // namespace EtatsTerminal

using EtatTerminal = std::variant<EtatsTerminal::Termine, EtatsTerminal::Echec, EtatsTerminal::Demarrage,
                                  EtatsTerminal::Vivant>;

namespace CycleTerminal {

bool estFini(const EtatTerminal &etat);
bool estVivant(const EtatTerminal &etat);

// The words shown for a state: "terminé", "terminé (code 3)", the failure itself…
QString libelle(const EtatTerminal &etat);

// The state after the child ended, with its exit code or none when a signal ended it.
EtatTerminal transition(const EtatTerminal &actuel, std::optional<int> sortie);

// The sentence of a child that ended without an exit status.
QString messageInterruption();

} // namespace CycleTerminal
