#include "state/EcrituresEnAttente.h"

#include "support/HorlogeSimulee.h"

#include <gtest/gtest.h>

namespace {

struct Banc {
    wxtest::HorlogeSimulee horloge;
    QStringList dits;
    EcrituresEnAttente attentes{horloge, [this](const QString &glyphe, const QString &phrase) {
                                    dits.append(glyphe + u' ' + phrase);
                                }};
};

} // namespace

// A refused write is said once however often it fails again, tried every three seconds, and
// said again once written; the newest state given for a name is the one written.
TEST(EcrituresEnAttente, AWriteIsSaidOnceTriedAgainAndSaidWritten)
{
    Banc b;
    bool disque = false;
    QString ecrit;
    const auto echouer = [&](const QString &etat) {
        b.attentes.echouee(
            QStringLiteral("liste"), QStringLiteral("refusée"),
            [&, etat] {
                if (disque)
                    ecrit = etat;
                return disque;
            },
            QStringLiteral("écrite"), QStringLiteral("la liste"));
    };
    echouer(QStringLiteral("un"));
    echouer(QStringLiteral("deux"));
    EXPECT_EQ(b.dits, QStringList{QStringLiteral("✕ refusée")});
    b.horloge.avancer(std::chrono::seconds(7));
    EXPECT_TRUE(b.attentes.attend(QStringLiteral("liste")));
    disque = true;
    b.horloge.avancer(std::chrono::seconds(3));
    EXPECT_EQ(ecrit, QStringLiteral("deux"));
    EXPECT_EQ(b.dits, (QStringList{QStringLiteral("✕ refusée"), QStringLiteral("✓ écrite")}));
    EXPECT_FALSE(b.attentes.attend(QStringLiteral("liste")));
}

// At the end, every waiting write is tried once more, now: one the disk takes then is said
// written and not named; one still refused is named by what it holds; one whose loss costs
// nothing (a door's address) is not named.
TEST(EcrituresEnAttente, TheLastChanceNamesWhatIsStillNotWritten)
{
    Banc b;
    bool sessionPasse = false;
    b.attentes.echouee(
        QStringLiteral("session"), QStringLiteral("session refusée"), [&] { return sessionPasse; },
        QStringLiteral("session écrite"), QStringLiteral("la session"));
    b.attentes.echouee(
        QStringLiteral("reglages"), QStringLiteral("réglages refusés"), [] { return false; },
        QStringLiteral("réglages écrits"), QStringLiteral("les réglages"));
    b.attentes.echouee(
        QStringLiteral("porte"), QStringLiteral("adresse refusée"), [] { return false; },
        QStringLiteral("adresse écrite"));
    b.dits.clear();
    EXPECT_EQ(b.attentes.dernierEssai(),
              (QStringList{QStringLiteral("les réglages"), QStringLiteral("la session")}));
    sessionPasse = true;
    EXPECT_EQ(b.attentes.dernierEssai(), QStringList{QStringLiteral("les réglages")});
    EXPECT_EQ(b.dits, QStringList{QStringLiteral("✓ session écrite")});
    EXPECT_TRUE(b.attentes.attend(QStringLiteral("porte"))) << "still tried while the program runs";
}
