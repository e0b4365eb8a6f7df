#include "shell/AutotestsLancement.h"

#include <gtest/gtest.h>

namespace {

QProcessEnvironment avec(const char *nom, const char *valeur)
{
    QProcessEnvironment env;
    env.insert(QString::fromUtf8(nom), QString::fromUtf8(valeur));
    return env;
}

} // namespace

TEST(AutotestsLancement, environmentRules)
{
    using namespace AutotestsLancement;
    for (const char *oui : {"1", " TRUE ", "oui"})
        EXPECT_TRUE(selftestVoixDemande(avec("WX_E2E_VOIX", oui))) << oui;
    for (const char *non : {"", "  ", "0", "False", " NON "})
        EXPECT_FALSE(selftestVoixDemande(avec("WX_E2E_VOIX", non))) << non;

    EXPECT_EQ(selftestVoixSecondes(avec("WX_E2E_VOIX_SECS", " 2.5 ")), 2.5);
    EXPECT_EQ(selftestVoixSecondes(avec("WX_E2E_VOIX_SECS", "0")), 12.0);
    EXPECT_EQ(selftestVoixSecondes(avec("WX_E2E_VOIX_SECS", "vite")), 12.0);
    EXPECT_EQ(selftestVoixSecondes({}), 12.0);

    EXPECT_EQ(scenarioVoix(avec("WX_VOIX_SCENARIO", " /tmp/s.json\t")), QStringLiteral("/tmp/s.json"));
    EXPECT_EQ(scenarioVoix(avec("WX_VOIX_SCENARIO", "  ")), std::nullopt);
    EXPECT_EQ(scenarioVoix(avec("WX_VOIX_SCENARIO", "/tmp/s\n")), QStringLiteral("/tmp/s\n"));
    EXPECT_EQ(campagneVoix(avec("WX_VOIX_CAMPAGNE", "plan.json")), QStringLiteral("plan.json"));

    EXPECT_TRUE(campagneQuitter({}));
    EXPECT_TRUE(campagneQuitter(avec("WX_VOIX_CAMPAGNE_QUITTER", "peut-être")));
    EXPECT_FALSE(campagneQuitter(avec("WX_VOIX_CAMPAGNE_QUITTER", " Non ")));
}

TEST(AutotestsLancement, theScenarioRunsBeforeLaunchGoesOnAndNothingStartsWithoutARunner)
{
    auto &l = AutotestsLancement::lanceurs();
    QStringList joues;
    l.scenarioVoix = [&](const QString &f) {
        joues << f;
        return QStringLiteral("voix-scenario result dialecte=test");
    };
    AutotestsLancement::demarrer(avec("WX_VOIX_SCENARIO", "s.json"), {});
    EXPECT_EQ(joues, QStringList{QStringLiteral("s.json")}) << "synchronous, on the launching thread";
    l = {};
    AutotestsLancement::demarrer(avec("WX_VOIX_SCENARIO", "s.json"), {}); // no runner installed: nothing
    EXPECT_EQ(joues.size(), 1);
}
