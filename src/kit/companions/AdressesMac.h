#pragma once

#include <QList>
#include <QString>

#include <optional>

// Classes of the Mac's IPv4 addresses, for texts that may or may not be dotted-quad addresses:
// every predicate is false for anything else.
namespace AdressesMac {

bool estPrivee(const QString &adresse);   // 10/8, 172.16/12, 192.168/16
bool estTailscale(const QString &adresse); // 100.64/10
bool estLienLocal(const QString &adresse); // 169.254/16

struct Interface {
    QString nom; // "en0", "eth0", "wlp2s0", "docker0"…
    QString ip;
    bool operator==(const Interface &) const = default;
};
struct Choix {
    std::optional<QString> lan;
    std::optional<QString> tailscale;
    bool operator==(const Choix &) const = default;
};

// Loopback and link-local addresses set aside: the first Tailscale address, and for the local
// network the first private address of the best-ranked interface (wired and wireless first,
// bridges and containers' links last), else its first address.
Choix choisir(const QList<Interface> &interfaces);

} // namespace AdressesMac
