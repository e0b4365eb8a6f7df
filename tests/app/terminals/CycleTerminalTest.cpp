#include "terminals/EtatEcran.h"
#include "terminals/EtatTerminal.h"

#include <gtest/gtest.h>

#include "support/EnFrancais.h"

using namespace EtatsTerminal;

TEST(CycleTerminal, EndOfTheChildMovesOnlyLiveStates)
{
    const wxtest::EnFrancais francais;
    const Echec interrompu{QStringLiteral("le terminal s'est interrompu")};
    struct Cas {
        EtatTerminal avant;
        std::optional<int> sortie;
        EtatTerminal apres;
    };
    const Cas cas[] = {
        {Vivant{}, 0, Termine{0}},
        {Vivant{}, 3, Termine{3}},
        {Demarrage{}, std::nullopt, interrompu},
        {Vivant{}, std::nullopt, interrompu},
        {Termine{1}, 5, Termine{1}},
        {Echec{QStringLiteral("binaire introuvable : x")}, 0,
         Echec{QStringLiteral("binaire introuvable : x")}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CycleTerminal::transition(c.avant, c.sortie), c.apres)
            << CycleTerminal::libelle(c.avant).toStdString();
}

TEST(CycleTerminal, Labels)
{
    const wxtest::EnFrancais francais;
    EXPECT_EQ(CycleTerminal::libelle(Termine{0}), QStringLiteral("terminé"));
    EXPECT_EQ(CycleTerminal::libelle(Termine{3}), QStringLiteral("terminé (code 3)"));
    EXPECT_EQ(CycleTerminal::libelle(Termine{-1}), QStringLiteral("terminé (code -1)"));
    EXPECT_EQ(CycleTerminal::libelle(Echec{QStringLiteral("zut")}), QStringLiteral("zut"));
    EXPECT_EQ(CycleTerminal::libelle(Demarrage{}), QStringLiteral("démarrage"));
    EXPECT_EQ(CycleTerminal::libelle(Vivant{}), QStringLiteral("en vol"));
    EXPECT_NE(EtatTerminal(Termine{1}), EtatTerminal(Termine{2}));
}

TEST(EtatEcran, RawValuesRoundTripExactly)
{
    for (EtatEcran e : {EtatEcran::travaille, EtatEcran::feuVert, EtatEcran::repos, EtatEcran::inconnu})
        EXPECT_EQ(etatEcranFromRaw(toRaw(e)), e);
    EXPECT_EQ(etatEcranFromRaw(QStringLiteral("FeuVert")), std::nullopt);
    EXPECT_EQ(etatEcranFromRaw(QString()), std::nullopt);
}
