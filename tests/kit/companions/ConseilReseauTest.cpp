#include "kit/companions/AdressesMac.h"
#include "kit/companions/ConseilReseau.h"

#include <gtest/gtest.h>

namespace {

using ConseilReseau::CauseConnexion;

TEST(AdressesMac, ClassesOnlyDottedQuadAddresses)
{
    struct Cas {
        const char *adresse;
        bool privee, tailscale, lienLocal;
    };
    const Cas cas[] = {
        {"10.0.0.5", true, false, false},       {"010.1.1.1", true, false, false},
        {"172.16.0.1", true, false, false},     {"172.31.255.255", true, false, false},
        {"172.32.0.1", false, false, false},    {"172.15.0.1", false, false, false},
        {"192.168.1.20", true, false, false},   {"192.169.1.20", false, false, false},
        {"100.64.0.1", false, true, false},     {"100.127.9.9", false, true, false},
        {"100.128.0.1", false, false, false},   {"100.63.0.1", false, false, false},
        {"169.254.3.4", false, false, true},    {"8.8.8.8", false, false, false},
        {"192.168.1", false, false, false},     {"1.2.3.4.5", false, false, false},
        {"256.1.1.1", false, false, false},     {"1..2.3", false, false, false},
        {"10.0.0.-1", false, false, false},     {"10.0.0.+1", false, false, false},
        {" 10.0.0.1", false, false, false},     {"10.0.0.1 ", false, false, false},
        {"10.0.0.99999999999", false, false, false}, {"mac.local", false, false, false},
        {"", false, false, false},              {"fe80::1", false, false, false},
    };
    for (const Cas &c : cas) {
        const QString a = QString::fromUtf8(c.adresse);
        EXPECT_EQ(AdressesMac::estPrivee(a), c.privee) << c.adresse;
        EXPECT_EQ(AdressesMac::estTailscale(a), c.tailscale) << c.adresse;
        EXPECT_EQ(AdressesMac::estLienLocal(a), c.lienLocal) << c.adresse;
    }
}

TEST(ConseilReseau, TellsTheCauseFromTheErrorNumber)
{
    struct Cas {
        int numero;
        CauseConnexion cause;
    };
    for (const Cas c : {Cas{1, CauseConnexion::sansRoute}, {50, CauseConnexion::sansRoute},
                        {51, CauseConnexion::sansRoute}, {65, CauseConnexion::sansRoute},
                        {60, CauseConnexion::delai}, {61, CauseConnexion::refusee}, {2, CauseConnexion::autre},
                        {0, CauseConnexion::autre}, {-1, CauseConnexion::autre}, {111, CauseConnexion::autre}})
        EXPECT_EQ(ConseilReseau::depuis(c.numero), c.cause) << c.numero;
}

TEST(ConseilReseau, AdvisesTheSwitchToCheck)
{
    const QString reseauLocal = "Réglages ▸ Confidentialité ▸ Réseau local ▸ Ravinel activé ?";
    struct Cas {
        const char *machine;
        int port;
        CauseConnexion cause;
        QString conseil;
    };
    const Cas cas[] = {
        {"mac-mini", 22, CauseConnexion::nomIntrouvable, "mac-mini introuvable — Tailscale est-il allumé sur l'iPhone ?"},
        {"mac.tail1234.ts.net", 22, CauseConnexion::nomIntrouvable,
         "mac.tail1234.ts.net introuvable — Tailscale est-il allumé sur l'iPhone ?"},
        {"100.101.102.103", 22, CauseConnexion::nomIntrouvable,
         "100.101.102.103 introuvable — Tailscale est-il allumé sur l'iPhone ?"},
        {"mac.local", 22, CauseConnexion::nomIntrouvable,
         "mac.local introuvable — le nom est-il juste ? Rescannez le QR du Mac."},
        {"192.168.1.20", 22, CauseConnexion::refusee,
         "192.168.1.20 répond, mais refuse SSH (port 22). Sur le Mac : Réglages Système ▸ Général ▸ Partage ▸ Session "
         "à distance activée ?"},
        {"10.0.0.5", 2222, CauseConnexion::sansRoute,
         "Aucune route vers 10.0.0.5. Même Wi-Fi que le Mac ? " + reseauLocal +
             " Si le Mac a changé d'adresse, rescannez le QR."},
        {"100.101.102.103", 22, CauseConnexion::sansRoute,
         "Aucune route vers 100.101.102.103. Tailscale allumé des deux côtés ? " + reseauLocal},
        {"100.101.102.103", 22, CauseConnexion::delai,
         "100.101.102.103 injoignable en 10 s — Tailscale est-il allumé sur le Mac ET sur l'iPhone ?"},
        {"10.0.0.5", 2222, CauseConnexion::autre,
         "10.0.0.5 injoignable en 10 s — cette adresse n'existe que sur le Wi-Fi du Mac. Ailleurs, il faut Tailscale "
         "des deux côtés (l'hôte « mac-tailscale » du QR). Sur place : " + reseauLocal},
        {"example.org", 22, CauseConnexion::delai,
         "example.org injoignable en 10 s — même Wi-Fi que le Mac, ou Tailscale allumé des deux côtés ? " + reseauLocal},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ConseilReseau::echecConnexion(c.machine, c.port, c.cause), c.conseil) << c.machine;

    // The time-out advice does not depend on the port, and is the unreachable one at 10 s.
    for (int port : {22, 2222})
        EXPECT_EQ(ConseilReseau::echecConnexion("8.8.8.8", port, CauseConnexion::delai),
                  ConseilReseau::injoignable("8.8.8.8", 10));
    EXPECT_EQ(ConseilReseau::injoignable("mac-mini", 30),
              "mac-mini injoignable en 30 s — même Wi-Fi que le Mac, ou Tailscale allumé des deux côtés ? " +
                  reseauLocal);
}

} // namespace
