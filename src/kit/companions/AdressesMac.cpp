#include "kit/companions/AdressesMac.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

namespace AdressesMac {

namespace {

// Exactly four dot-separated decimal numbers of 0 to 255; leading zeros read as decimal.
std::optional<std::array<int, 4>> octets(const QString &adresse)
{
    const QStringList pieces = adresse.split(u'.');
    if (pieces.size() != 4)
        return std::nullopt;
    std::array<int, 4> nombres{};
    for (int i = 0; i < 4; ++i) {
        const QString &p = pieces[i];
        if (p.isEmpty() || p.size() > 9 || !std::all_of(p.cbegin(), p.cend(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            }))
            return std::nullopt;
        nombres[i] = p.toInt();
        if (nombres[i] > 255)
            return std::nullopt;
    }
    return nombres;
}

} // namespace

bool estPrivee(const QString &adresse)
{
    const auto o = octets(adresse);
    return o && ((*o)[0] == 10 || ((*o)[0] == 172 && (*o)[1] >= 16 && (*o)[1] <= 31) ||
                 ((*o)[0] == 192 && (*o)[1] == 168));
}

bool estTailscale(const QString &adresse)
{
    const auto o = octets(adresse);
    return o && (*o)[0] == 100 && (*o)[1] >= 64 && (*o)[1] <= 127;
}

bool estLienLocal(const QString &adresse)
{
    const auto o = octets(adresse);
    return o && (*o)[0] == 169 && (*o)[1] == 254;
}

namespace {

// 0 for en0, 1 for the other wired or wireless names, 2 for the rest, 3 for bridges.
int rang(const QString &nom)
{
    if (nom == QLatin1String("en0"))
        return 0;
    for (const char *p : {"en", "eth", "wl"})
        if (nom.startsWith(QLatin1String(p)))
            return 1;
    for (const char *p : {"bridge", "docker", "br-", "virbr", "veth"})
        if (nom.startsWith(QLatin1String(p)))
            return 3;
    return 2;
}

} // namespace

Choix choisir(const QList<Interface> &interfaces)
{
    Choix choix;
    QList<Interface> autres;
    for (const Interface &i : interfaces) {
        if (!octets(i.ip) || i.ip.startsWith(QLatin1String("127.")) || estLienLocal(i.ip))
            continue;
        if (estTailscale(i.ip)) {
            if (!choix.tailscale)
                choix.tailscale = i.ip;
            continue;
        }
        autres.append(i);
    }
    std::stable_sort(autres.begin(), autres.end(),
                     [](const Interface &a, const Interface &b) { return rang(a.nom) < rang(b.nom); });
    for (const Interface &i : autres)
        if (estPrivee(i.ip)) {
            choix.lan = i.ip;
            return choix;
        }
    if (!autres.isEmpty())
        choix.lan = autres.first().ip;
    return choix;
}

} // namespace AdressesMac
