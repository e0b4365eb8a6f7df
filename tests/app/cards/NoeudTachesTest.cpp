#include "cards/NoeudTaches.h"

#include "support/EnFrancais.h"
#include "support/ImpressionQt.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

TEST(NoeudTaches, EachRowStateGivesItsLabelAndPoint)
{
    wxtest::EnFrancais fr;
    using E = EtatHeadless;
    struct Cas {
        std::optional<E> etat;
        bool carteAbsente;
        const char *libelle;
        Attention attention;
    };
    const Cas cas[] = {
        {std::nullopt, false, "en attente", Attention::Repos},
        {E::finieSucces, true, "inconnu", Attention::Repos},
        {E::travaille, true, "inconnu", Attention::Repos},
        {E::lancee, false, "lancée", Attention::Travaille},
        {E::travaille, false, "travaille", Attention::Travaille},
        {E::rend, false, "rend", Attention::Travaille},
        {E::attendPermission, false, "attend une permission", Attention::BesoinDeVous},
        {E::finieSucces, false, "finie", Attention::Fini},
        {E::finieEchec, false, "échouée", Attention::BesoinDeVous},
        {E::interrompue, false, "interrompue", Attention::BesoinDeVous},
    };
    for (const Cas &c : cas) {
        const QString quoi = c.etat ? toRaw(*c.etat) : QStringLiteral("none");
        EXPECT_EQ(NoeudTaches::libelle(c.etat, c.carteAbsente), u8(c.libelle)) << qPrintable(quoi) << " " << c.carteAbsente;
        EXPECT_EQ(NoeudTaches::attention(c.etat, c.carteAbsente), c.attention) << qPrintable(quoi) << " " << c.carteAbsente;
    }
}

TEST(NoeudTaches, CountAndVerificationTexts)
{
    wxtest::EnFrancais fr;
    EXPECT_EQ(NoeudTaches::compte(0), u8("aucune tâche"));
    EXPECT_EQ(NoeudTaches::compte(1), u8("1 tâche"));
    EXPECT_EQ(NoeudTaches::compte(2), u8("2 tâches"));
    EXPECT_EQ(NoeudTaches::compte(12), u8("12 tâches"));
    EXPECT_EQ(NoeudTaches::suffixeVerify(std::nullopt), QString());
    EXPECT_EQ(NoeudTaches::suffixeVerify(true), u8(" — vérification réussie"));
    EXPECT_EQ(NoeudTaches::suffixeVerify(false), u8(" — vérification échouée"));
}

} // namespace
