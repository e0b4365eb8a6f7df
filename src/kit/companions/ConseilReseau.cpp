#include "kit/companions/ConseilReseau.h"

#include "kit/companions/AdressesMac.h"

namespace ConseilReseau {

namespace {

const QString reglageReseauLocal = QStringLiteral("Réglages ▸ Confidentialité ▸ Réseau local ▸ Ravinel activé ?");

} // namespace

CauseConnexion depuis(std::int32_t numeroErreur)
{
    switch (numeroErreur) {
    case 1:  // EPERM
    case 50: // ENETDOWN
    case 51: // ENETUNREACH
    case 65: // EHOSTUNREACH
        return CauseConnexion::sansRoute;
    case 60: // ETIMEDOUT
        return CauseConnexion::delai;
    case 61: // ECONNREFUSED
        return CauseConnexion::refusee;
    default:
        return CauseConnexion::autre;
    }
}

QString echecConnexion(const QString &machine, int port, CauseConnexion cause)
{
    switch (cause) {
    case CauseConnexion::nomIntrouvable:
        if (AdressesMac::estTailscale(machine) || machine.endsWith(suffixeMagicDNS) || !machine.contains(u'.'))
            return machine + QStringLiteral(" introuvable — Tailscale est-il allumé sur l'iPhone ?");
        return machine + QStringLiteral(" introuvable — le nom est-il juste ? Rescannez le QR du Mac.");
    case CauseConnexion::refusee:
        return machine + QStringLiteral(" répond, mais refuse SSH (port ") + QString::number(port) +
               QStringLiteral("). Sur le Mac : Réglages Système ▸ Général ▸ Partage ▸ Session à distance activée ?");
    case CauseConnexion::sansRoute:
        if (AdressesMac::estPrivee(machine))
            return QStringLiteral("Aucune route vers ") + machine + QStringLiteral(". Même Wi-Fi que le Mac ? ") +
                   reglageReseauLocal + QStringLiteral(" Si le Mac a changé d'adresse, rescannez le QR.");
        return QStringLiteral("Aucune route vers ") + machine +
               QStringLiteral(". Tailscale allumé des deux côtés ? ") + reglageReseauLocal;
    case CauseConnexion::delai:
    case CauseConnexion::autre:
        break;
    }
    return injoignable(machine, 10);
}

QString injoignable(const QString &machine, int secondes)
{
    const QString tete = machine + QStringLiteral(" injoignable en ") + QString::number(secondes) + QStringLiteral(" s — ");
    if (AdressesMac::estTailscale(machine))
        return tete + QStringLiteral("Tailscale est-il allumé sur le Mac ET sur l'iPhone ?");
    if (AdressesMac::estPrivee(machine))
        return tete + QStringLiteral("cette adresse n'existe que sur le Wi-Fi du Mac. Ailleurs, il faut Tailscale des "
                                     "deux côtés (l'hôte « mac-tailscale » du QR). Sur place : ") +
               reglageReseauLocal;
    return tete + QStringLiteral("même Wi-Fi que le Mac, ou Tailscale allumé des deux côtés ? ") + reglageReseauLocal;
}

} // namespace ConseilReseau
