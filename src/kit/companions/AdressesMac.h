#pragma once

#include <QString>

// Classes of the Mac's IPv4 addresses, for texts that may or may not be dotted-quad addresses:
// every predicate is false for anything else.
namespace AdressesMac {

bool estPrivee(const QString &adresse);   // 10/8, 172.16/12, 192.168/16
bool estTailscale(const QString &adresse); // 100.64/10
bool estLienLocal(const QString &adresse); // 169.254/16

} // namespace AdressesMac
