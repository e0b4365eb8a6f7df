#pragma once

#include "headless/Comptes.h"

#include <QCoroTask>

#include <optional>

// Each account's usage, read from its vendor with the login the tool stored in the account's
// folder (or the tool's usual place for the stock account). Tokens live only for the request.
namespace UsageComptes {

// The account's OAuth access token, or nothing.
QCoro::Task<std::optional<QString>> jeton(const FicheComptesCLI &fiche, CompteClaude compte);
// One reading, also put in the quota cache under the account's key; nothing when it failed.
QCoro::Task<std::optional<BrainQuota>> relever(const FicheComptesCLI &fiche, CompteClaude compte);
// Every account in turn, skipping those read less than 300 s before `maintenant`.
QCoro::Task<> releverTous(const FicheComptesCLI &fiche, EtatComptesClaude etat, QDateTime maintenant);

} // namespace UsageComptes

namespace ComptesCLI {
// The tools with accounts whose agent tool is installed, in table order.
QList<const FicheComptesCLI *> presentes();
} // namespace ComptesCLI
