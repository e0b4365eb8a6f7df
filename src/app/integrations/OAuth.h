#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <expected>
#include <optional>
#include <variant>

// The rules of an OAuth completion: the wexmoor://oauth/<provider> link, the sealed answer it
// carries and the keys each provider's token answer gives.
namespace OAuthProvider {
// "slack", "notion", "linear".
const QStringList &all();
// The connections catalogue's service of a provider: its own name.
QString service(const QString &provider);
// The key holding the provider's refresh token.
std::optional<QString> refreshKey(const QString &provider);
} // namespace OAuthProvider

namespace OAuthDeepLink {
struct Charge {
    QString provider;
    QString p;
    bool operator==(const Charge &) const = default;
};
struct Erreur {
    QString provider;
    bool operator==(const Erreur &) const = default;
};
using Lien = std::variant<Charge, Erreur>;
// Nothing for a link that is not an authorisation's end for a known provider.
std::optional<Lien> parse(const QUrl &url);
} // namespace OAuthDeepLink

namespace OAuthCrypto {
// SHA-256 of the state's UTF-8 bytes: the AES-256 key of the answer.
QByteArray key(const QString &state);
// base64url (padding optional) of nonce(12) ‖ ciphertext ‖ tag(16); nothing when any step fails.
std::optional<QByteArray> decrypt(const QString &payload, const QString &state);
} // namespace OAuthCrypto

namespace OAuthMapper {
// The keys to store, or the user's sentence.
std::expected<QMap<QString, QString>, QString> map(const QString &provider, const QByteArray &tokenJSON);
} // namespace OAuthMapper
