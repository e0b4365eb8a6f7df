#pragma once

#include <QString>

#include <cstdint>

// One French sentence of advice for a connection from the phone that failed: the likely
// cause and the switch to check.
namespace ConseilReseau {

enum class CauseConnexion { nomIntrouvable, refusee, sansRoute, delai, autre };

// The error numbers are those of the phone's platform (Darwin); no number means that a name
// did not resolve, which the caller knows by itself.
CauseConnexion depuis(std::int32_t numeroErreur);

// Tailscale's MagicDNS names end so.
inline const QString suffixeMagicDNS = QStringLiteral(".ts.net");

QString echecConnexion(const QString &machine, int port, CauseConnexion cause);
QString injoignable(const QString &machine, int secondes);

} // namespace ConseilReseau
