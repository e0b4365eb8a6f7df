#include "app/door/CommutateurPorte.h"
#include "app/door/InjecteurPorte.h"
#include "app/door/ReglagePorte.h"

#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

namespace {

class ExecuteurMuet : public ExecuteurPorte {
public:
    void executer(const CommandeControle &, Repondre repondre) override { repondre(ReponsePorte::succes()); }
};

int modePosix(const QString &chemin)
{
    return int(std::filesystem::status(chemin.toStdString()).permissions() & std::filesystem::perms::mask);
}

// Sets an environment variable for the life of the object.
struct Variable {
    Variable(const char *nom, const QByteArray &valeur) : nom(nom) { qputenv(nom, valeur); }
    ~Variable() { qunsetenv(nom); }
    const char *nom;
};

TEST(ReglagePorte, IsOnUnlessABooleanSaysOtherwise)
{
    EXPECT_TRUE(ReglagePorte::depuis(QVariant()));
    EXPECT_TRUE(ReglagePorte::depuis(QVariant(QStringLiteral("false"))));
    EXPECT_TRUE(ReglagePorte::depuis(QVariant(0)));
    EXPECT_TRUE(ReglagePorte::depuis(QVariant(true)));
    EXPECT_FALSE(ReglagePorte::depuis(QVariant(false)));

    QProcessEnvironment env;
    EXPECT_FALSE(CommutateurPorte::demoSeedDepuis(env));
    for (const char *valeur : {"0", "true", " 1", ""}) {
        env.insert(QStringLiteral("WX_DEMO_SEED"), QString::fromLatin1(valeur));
        EXPECT_FALSE(CommutateurPorte::demoSeedDepuis(env)) << valeur;
    }
    env.insert(QStringLiteral("WX_DEMO_SEED"), QStringLiteral("1"));
    EXPECT_TRUE(CommutateurPorte::demoSeedDepuis(env));
}

TEST(CommutateurPorte, StartsANewDoorAtEachSwitchAndNeverInDemoMode)
{
    ExecuteurMuet executeur;
    bool actif = true;
    CommutateurPorte commutateur(executeur, false, [&] { return actif; });
    commutateur.demarrerPorte();
    ASSERT_NE(commutateur.porte(), nullptr);
    PorteCommande *premiere = commutateur.porte();
    const QString jeton = premiere->token();
    commutateur.demarrerPorte();
    EXPECT_EQ(commutateur.porte(), premiere);
    ASSERT_TRUE(PorteControle::lireEndpoint().has_value());
    EXPECT_EQ(PorteControle::lireEndpoint()->token, jeton);

    actif = false;
    commutateur.basculer();
    EXPECT_EQ(commutateur.porte(), nullptr);
    EXPECT_FALSE(QFile::exists(PorteControle::cheminEndpoint()));
    commutateur.demarrerPorte();
    EXPECT_EQ(commutateur.porte(), nullptr);

    actif = true;
    commutateur.basculer();
    ASSERT_NE(commutateur.porte(), nullptr);
    EXPECT_NE(commutateur.porte()->token(), jeton);
    commutateur.arreterPorte();

    CommutateurPorte demo(executeur, true, [] { return true; });
    demo.demarrerPorte();
    EXPECT_EQ(demo.porte(), nullptr);
}

class InjecteurPorteTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(PorteControle::cheminEndpoint()); }

    bool actif = true;
    InjecteurPorte injecteur{[this] { return actif; }};
    // A path that does not exist is used all the same.
    Variable mcp{"HARLUNE_MCP_BIN", "/nulle/part/harlune-mcp"};
    ExecuteurMuet executeur;
};

TEST_F(InjecteurPorteTest, GivesNothingWithoutADoorOrWhenSwitchedOff)
{
    EXPECT_EQ(injecteur.injectionPorte("claude", "term.1"), InjecteurPorte::Injection{});
    PorteCommande porte(&executeur);
    porte.demarrer();
    actif = false;
    EXPECT_EQ(injecteur.injectionPorte("claude", "term.1"), InjecteurPorte::Injection{});
    actif = true;
    EXPECT_EQ(injecteur.injectionPorte("gemini", "term.1"), InjecteurPorte::Injection{});
    EXPECT_FALSE(QFile::exists(InjecteurPorte::cheminConfigMCP("term.1")));
}

TEST_F(InjecteurPorteTest, WritesClaudesConfigurationOwnerOnlyAndForgetsItWithTheDoor)
{
    CommutateurPorte commutateur(executeur, false, [] { return true; }, &injecteur);
    commutateur.demarrerPorte();
    const PorteCommande &porte = *commutateur.porte();
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(porte.port());

    const QString chemin = InjecteurPorte::cheminConfigMCP("term.4");
    const auto claude = injecteur.injectionPorte("claude", "term.4");
    EXPECT_EQ(claude.args, (QStringList{"--mcp-config", chemin}));
    const QMap<QString, QString> variables{
        {"HARLUNE_CONTROL_URL", url}, {"HARLUNE_CONTROL_TOKEN", porte.token()}, {"HARLUNE_NODE_ID", "term.4"}};
    EXPECT_EQ(claude.env, variables);
    ASSERT_TRUE(QFile::exists(chemin));
    EXPECT_EQ(modePosix(chemin), 0600);
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), InjectionPorte::configLigne("/nulle/part/harlune-mcp", url, porte.token(), "term.4"));

    // codex reads its settings from the command line: no file, and no token in them.
    const auto codex = injecteur.injectionPorte("codex", "term.5");
    EXPECT_FALSE(QFile::exists(InjecteurPorte::cheminConfigMCP("term.5")));
    EXPECT_TRUE(codex.args.contains("-c"));
    EXPECT_FALSE(codex.args.join(u' ').contains(porte.token()));
    EXPECT_EQ(codex.env.value("HARLUNE_CONTROL_TOKEN"), porte.token());

    injecteur.injectionPorte("claude", "term.6");
    injecteur.oublierSession("term.6");
    EXPECT_FALSE(QFile::exists(InjecteurPorte::cheminConfigMCP("term.6")));
    EXPECT_TRUE(QFile::exists(chemin));
    commutateur.arreterPorte();
    EXPECT_FALSE(QFile::exists(chemin));
}

TEST(InjecteurPorteBinaires, LooksBesideTheProgramUnlessTheEnvironmentSays)
{
    EXPECT_EQ(InjecteurPorte::cheminBinaireCtl(), QString()); // the test program has no harlunectl beside it
    Variable ctl("HARLUNECTL_BIN", "/opt/harlunectl");
    EXPECT_EQ(InjecteurPorte::cheminBinaireCtl(), "/opt/harlunectl");
}

} // namespace
