#include "shell/AppLanguage.h"
#include "shell/Traduction.h"
#include "windows/PlanFenetres.h"

#include <gtest/gtest.h>

TEST(PlanFenetres, rawValuesRoundTripAndNothingElseDecodes)
{
    for (PlanFenetres p : PlansFenetres::tous)
        EXPECT_EQ(planFenetresFromRaw(toRaw(p)), p);
    EXPECT_EQ(toRaw(PlanFenetres::PreviewAgents), QStringLiteral("previewAgents"));
    for (const char *faux : {"Grille", "apercu_agents", "", "grille "})
        EXPECT_EQ(planFenetresFromRaw(QString::fromLatin1(faux)), std::nullopt) << faux;
}

// The texts come from the windows' own catalogue, merged with the shell's.
TEST(PlanFenetres, textsFollowTheLanguage)
{
    const auto avant = Langue::override();
    Langue::setOverride(AppLanguage::En);
    EXPECT_EQ(PlansFenetres::libelle(PlanFenetres::Colonnes), QStringLiteral("Columns"));
    EXPECT_EQ(PlansFenetres::detail(PlanFenetres::Scene), QStringLiteral("one large, the others below"));
    EXPECT_EQ(L(QStringLiteral("Thème")), QStringLiteral("Theme")) << "the shell's catalogue still answers";
    Langue::setOverride(AppLanguage::Fr);
    EXPECT_EQ(PlansFenetres::libelle(PlanFenetres::PreviewAgents), QStringLiteral("Aperçu + agents"));
    Langue::setOverride(avant);
}
