#include "headless/EtatHeadless.h"

#include <gtest/gtest.h>

using namespace Evenements;
using EtatH = EtatHeadless;

namespace {

Fin finie(bool succes)
{
    Fin f;
    f.succes = succes;
    return f;
}

TEST(EtatHeadless, RawValuesAndTable)
{
    EXPECT_EQ(etatHeadlessFromRaw(u"attend_permission"), EtatH::attendPermission);
    EXPECT_EQ(etatHeadlessFromRaw(u"attendPermission"), std::nullopt);
    for (EtatH e : EtatsHeadless::tous()) {
        EXPECT_EQ(etatHeadlessFromRaw(toRaw(e)), e);
        EXPECT_FALSE(MachineHeadless::autorisee(e, e));
        // Every state in flight can fail or be interrupted; the ends accept nothing.
        for (EtatH vers : {EtatH::finieEchec, EtatH::interrompue})
            EXPECT_EQ(MachineHeadless::autorisee(e, vers), EtatsHeadless::enVol(e));
    }
    EXPECT_FALSE(MachineHeadless::autorisee(EtatH::lancee, EtatH::rend));
    EXPECT_FALSE(MachineHeadless::autorisee(EtatH::attendPermission, EtatH::finieSucces));
    EXPECT_TRUE(MachineHeadless::autorisee(EtatH::rend, EtatH::attendPermission));
    EXPECT_EQ((TransitionHeadlessIllegale{EtatH::finieSucces, EtatH::travaille}).description(),
              QStringLiteral("Transition headless illégale : finie_succes → travaille"));
}

TEST(EtatHeadless, SuivantFollowsTheTable)
{
    struct Cas {
        EtatH depuis;
        EvenementHeadless evenement;
        EtatH attendu;
    } cas[] = {
        {EtatH::lancee, Texte{"x"}, EtatH::lancee},
        {EtatH::lancee, finie(true), EtatH::lancee},
        {EtatH::lancee, finie(false), EtatH::finieEchec},
        {EtatH::lancee, Demarrage{}, EtatH::travaille},
        {EtatH::attendPermission, finie(true), EtatH::attendPermission},
        {EtatH::attendPermission, Texte{"x"}, EtatH::rend},
        {EtatH::attendPermission, Outil{}, EtatH::travaille},
        {EtatH::travaille, Hook{}, EtatH::travaille},
        {EtatH::finieSucces, Texte{"x"}, EtatH::finieSucces},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(MachineHeadless::suivant(c.depuis, c.evenement), c.attendu) << toRaw(c.depuis).toStdString();
}

TEST(EtatHeadless, SuiviFoldsFieldsEvenWhenTheMoveIsRefused)
{
    SuiviHeadless s;
    EXPECT_FALSE(s.appliquer(Texte{"tôt"}));
    EXPECT_EQ(s.etat, EtatH::lancee);
    EXPECT_EQ(s.texte, "tôt");

    EXPECT_TRUE(s.appliquer(Demarrage{"s1", "opus", "/w"}));
    EXPECT_TRUE(s.appliquer(Demarrage{"", "", ""}));
    EXPECT_EQ(s.sessionId, "s1");
    EXPECT_EQ(s.modele, "");
    EXPECT_TRUE(s.appliquer(Outil{"1", "Bash", ""}));
    EXPECT_TRUE(s.appliquer(Outil{"2", "Read", "a.txt"}));
    EXPECT_TRUE(s.appliquer(Outil{"3", "Read", "a.txt"})); // same state: accepted
    EXPECT_EQ(s.outils, (QStringList{"Bash", "Read a.txt", "Read a.txt"}));
    EXPECT_TRUE(s.appliquer(Texte{"voilà"}));
    EXPECT_TRUE(s.appliquer(Fin{true, "s2", 0.12, 900, 2, 1, ""}));
    EXPECT_EQ(s.etat, EtatH::finieSucces);
    EXPECT_EQ(s.texte, "voilà");
    EXPECT_EQ(s.sessionId, "s2");
    EXPECT_EQ(s.coutUSD, 0.12);
    EXPECT_EQ(s.refus, 1);
    EXPECT_FALSE(s.appliquer(Texte{"après"}));
    EXPECT_EQ(s.etat, EtatH::finieSucces);
    EXPECT_EQ(s.texte, "après");
}

} // namespace
