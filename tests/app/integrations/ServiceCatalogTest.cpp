// The services the connections pane lists: the order, the lookup, the inputs' kinds, and the
// connector colours.
#include "integrations/ServiceCatalog.h"

#include "cards/Palette.h"

#include <gtest/gtest.h>

namespace {

bool secret(const ServiceField &f)
{
    return std::holds_alternative<ServiceField::Secure>(f.kind);
}

TEST(ServiceCatalog, ListsTheNineServicesInOrderAndFindsThemExactly)
{
    QStringList ids;
    for (const ServiceSpec &s : ServiceCatalog::all())
        ids << s.id;
    EXPECT_EQ(ids, (QStringList{"linear", "github", "slack", "notion", "openrouter", "cerebras", "bedrock", "anthropic",
                                "realtime"}));
    const auto linear = ServiceCatalog::spec(QStringLiteral("linear"));
    ASSERT_TRUE(linear);
    EXPECT_EQ(*linear, ServiceCatalog::all().first());
    ASSERT_EQ(linear->fields.size(), 2);
    EXPECT_EQ(linear->fields[0].key, "LINEAR_API_KEY");
    EXPECT_EQ(linear->fields[0].placeholder, QStringLiteral("lin_api_…"));
    // The labels follow the language of the catalogue's first use; the rest is fixed.
    const ServiceField equipe = linear->fields[1];
    EXPECT_EQ(equipe.key, "LINEAR_TEAM_KEY");
    EXPECT_TRUE(std::holds_alternative<ServiceField::Plain>(equipe.kind));
    EXPECT_TRUE(equipe.optional);
    EXPECT_EQ(equipe.placeholder, "ex. VRD");
    for (const char *absent : {"Linear", "", "ssh:hotes"})
        EXPECT_FALSE(ServiceCatalog::spec(QString::fromLatin1(absent))) << absent;
}

// The key check and the connections model rely on the secret being the first input.
TEST(ServiceCatalog, EveryServiceButTheVoiceAsksForOneSecretFirst)
{
    for (const ServiceSpec &s : ServiceCatalog::all()) {
        ASSERT_FALSE(s.fields.isEmpty()) << s.id.toStdString();
        const auto secrets = std::count_if(s.fields.begin(), s.fields.end(), secret);
        if (s.id == u"realtime") {
            ASSERT_EQ(s.fields.size(), 2);
            EXPECT_EQ(s.fields[0].key, "OPENAI_API_KEY");
            EXPECT_EQ(s.fields[1].key, "XAI_API_KEY");
            for (const ServiceField &f : s.fields)
                EXPECT_TRUE(secret(f) && f.optional);
            continue;
        }
        EXPECT_EQ(secrets, 1) << s.id.toStdString();
        EXPECT_TRUE(secret(s.fields.first()) && !s.fields.first().optional) << s.id.toStdString();
        EXPECT_TRUE(s.helpURL.startsWith(u"https://")) << s.id.toStdString();
    }
}

TEST(ConnectorVisual, FixedAccentsAndThePalettesForTheRest)
{
    EXPECT_EQ(ConnectorVisual::accent(QStringLiteral("ssh:hotes")), QColor::fromRgbF(0.55f, 0.72f, 0.45f));
    EXPECT_EQ(ConnectorVisual::accent(QStringLiteral("linear")), QColor::fromRgbF(0.37f, 0.42f, 0.94f));
    EXPECT_EQ(ConnectorVisual::accent(QStringLiteral("notion")), Palette::couleur(Palette::Couleur::textPrimary));
    for (const char *autre : {"github", "", "Linear"})
        EXPECT_EQ(ConnectorVisual::accent(QString::fromLatin1(autre)), Palette::couleur(Palette::Couleur::orchestrator)) << autre;
}

} // namespace
