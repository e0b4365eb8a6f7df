#pragma once

#include <QString>

#include <variant>

// The answer to a text handed to a terminal, given at once.
namespace ResultatsEnvoi {
// Queued, not written yet; the job's id, to follow it with surLivraison.
struct EnFile {
    QString id;
    bool operator==(const EnFile &) const = default;
};
// Refused or already failed; the reason, ready to show or say.
struct Refuse {
    QString raison;
    bool operator==(const Refuse &) const = default;
};
// Written into the terminal.
struct Livre {
    bool operator==(const Livre &) const = default;
};
} // namespace ResultatsEnvoi
using ResultatEnvoi = std::variant<ResultatsEnvoi::EnFile, ResultatsEnvoi::Refuse, ResultatsEnvoi::Livre>;

// Whether a session can take text now.
enum class VerdictPret { pret, demarreEncore, question, sessionTerminee };
