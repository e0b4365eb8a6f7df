#pragma once

#include "integrations/EnvFile.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <expected>
#include <optional>

// The one place a key or token is looked up by name: the seven OAuth tokens in the desktop's
// Secret Service first, then the workspace key file. The process environment is the callers'
// business.
namespace Secrets {

// The keys an OAuth completion keeps in the keychain.
const QSet<QString> &oauthTokenKeys();

// The key's value, or nothing; `env` is the key file already loaded for a series of lookups.
// Any thread. The keychain's answer for a token key is kept until `oublierJetons` or the next
// `persistOAuth`; until it is known, a lookup may wait up to 3 s, so the GUI thread asks
// through `Integrations::resoudre`.
std::optional<QString> resolve(const QString &cle, const std::optional<EnvFile> &env = std::nullopt);

// Stores the keys of an OAuth exchange; empty values are skipped. A token goes to the keychain,
// and its key-file lines are blanked only once the keychain gives it back; with the keychain
// muted, absent or refusing, it stays in the owner-only key file. The error is the key file's
// sentence. Blocks on the keychain: never on the GUI thread.
std::expected<void, QString> persistOAuth(const QMap<QString, QString> &valeurs);
// The same, run off the calling thread.
QCoro::Task<std::expected<void, QString>> persistOAuthAsync(QMap<QString, QString> valeurs);

// Forgets the keychain answers held, so the next lookups ask again (the connections reload).
void oublierJetons();
// Asks the keychain for every token on a worker thread, so later lookups find them held.
void prechargerJetons();

// Gives up on a keychain call after this long; the call is cancelled and its answer dropped.
inline constexpr int delaiTrousseauMs = 3000;

} // namespace Secrets
