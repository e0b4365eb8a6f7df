#pragma once

#include "kit/companions/ChargeAppairage.h"
#include "kit/ssh/HoteSSH.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// How the pairing builds what the QR code carries, from facts gathered on this computer.
namespace ComposeurAppairage {

inline const QString nomMac = QStringLiteral("mac");
inline const QString nomMacTailscale = QStringLiteral("mac-tailscale");

// "type blob", without comment: the form the payload's host keys, the companion's
// authorized_keys line and the phone's known host keys share. Absent for a line that is not a
// usable public key (options before the type make it unusable).
std::optional<QString> clePubliqueCourte(const QString &ligne);

// This computer under "mac" and "mac-tailscale" for each address given (and a user name),
// then the declared hosts but those two names; the key with one final line feed.
ChargeAppairage composer(const QString &utilisateur, const std::optional<QString> &lan,
                         const std::optional<QString> &tailscale, const QStringList &clesHote,
                         const QList<HoteSSH> &hotesDeclares, const std::optional<QString> &cle,
                         const std::optional<ChargeAppairage::AppeauAppairage> &appeau);

// The host keys to carry, ed25519 first: the later ones are dropped, down to one, while the
// payload would exceed its byte budget.
QStringList clesHoteAEmporter(const std::optional<QString> &ed25519, const std::optional<QString> &ecdsa,
                              const std::optional<QString> &rsa, const ChargeAppairage &chargeSansCles);

} // namespace ComposeurAppairage

// The companion's line in an authorized_keys text.
namespace AuthorizedKeys {

inline const QString commentaire = QStringLiteral("ravinel@harlune");

// The whole new text with the key added once; absent when the key is unusable or already
// there, whatever its comment.
std::optional<QString> ajouter(const QString &cle, const QString &texte);

} // namespace AuthorizedKeys
