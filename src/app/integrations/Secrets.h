#pragma once

#include "integrations/EnvFile.h"

#include <QSet>
#include <QString>

#include <optional>

// The one place a key or token is looked up by name: the seven OAuth tokens in the keychain
// first, then the workspace key file. The process environment is the callers' business.
namespace Secrets {

// The keys an OAuth completion keeps in the keychain.
const QSet<QString> &oauthTokenKeys();

// The key's value, or nothing; `env` is the key file already loaded for a series of lookups.
// Any thread. A token key may wait up to 3 s for the keychain, so the GUI thread never asks
// for one.
std::optional<QString> resolve(const QString &cle, const std::optional<EnvFile> &env = std::nullopt);

// Gives up on a keychain read after this long; the late answer is dropped.
inline constexpr int delaiTrousseauMs = 3000;

} // namespace Secrets
