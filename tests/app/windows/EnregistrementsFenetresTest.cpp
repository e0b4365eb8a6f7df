#include "shell/AppLanguage.h"
#include "windows/FenetreEtat.h"
#include "windows/SourceResume.h"
#include "windows/SurfaceUtilitaire.h"

#include "support/ImpressionQt.h"

#include <gtest/gtest.h>

namespace {

TEST(EnregistrementsFenetres, RawValuesAreTheCaseNamesAndNothingElseDecodes)
{
    for (FenetreEtat e : FenetreEtats::tous)
        EXPECT_EQ(FenetreEtats::fromRaw(FenetreEtats::toRaw(e)), e);
    EXPECT_EQ(FenetreEtats::toRaw(FenetreEtat::besoinDeVous), "besoinDeVous");
    EXPECT_EQ(FenetreEtats::fromRaw("besoin de vous"), std::nullopt);
    EXPECT_EQ(SourcesResume::fromRaw("local"), SourceResume::local);
    EXPECT_EQ(SourcesResume::toRaw(SourceResume::deterministe), "deterministe");
    EXPECT_EQ(SourcesResume::fromRaw("Cascade"), std::nullopt);
    EXPECT_EQ(SurfacesUtilitaires::fromRaw("navigateur"), SurfaceUtilitaire::navigateur);
}

TEST(EnregistrementsFenetres, UtilitySurfacesAreFoundByTheirCardId)
{
    EXPECT_EQ(SurfacesUtilitaires::depuis("card.focus"), SurfaceUtilitaire::musique);
    EXPECT_EQ(SurfacesUtilitaires::depuis("card.browser"), SurfaceUtilitaire::navigateur);
    EXPECT_EQ(SurfacesUtilitaires::depuis("card.focus "), std::nullopt);
    EXPECT_EQ(SurfacesUtilitaires::depuis("musique"), std::nullopt);
}

TEST(EnregistrementsFenetres, LabelsFollowTheLanguage)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(FenetreEtats::libelle(FenetreEtat::besoinDeVous), "needs you");
    EXPECT_EQ(SurfacesUtilitaires::titre(SurfaceUtilitaire::navigateur), "Browser");
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(FenetreEtats::libelle(FenetreEtat::besoinDeVous), "besoin de vous");
    EXPECT_EQ(SurfacesUtilitaires::nature(SurfaceUtilitaire::musique), "MUSIQUE");
    Langue::setOverride(avant);
}

} // namespace
