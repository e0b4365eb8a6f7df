#include "app/door/CommutateurPorte.h"
#include "app/door/InjecteurPorte.h"
#include "app/door/ReglagePorte.h"
#include "shell/BusWx.h"
#include "shell/NomsWx.h"

#include <QCoreApplication>

#include "kit/door/InjectionPorte.h"
#include "kit/door/PorteControle.h"
#include "kit/guide/GuideAgent.h"
#include "kit/shim/OuvertureRoutee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>

#include <sys/stat.h>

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
    BusWx::instance().poster(QString(NomsWx::wxTogglePorte));
    // The switch takes effect once the poster has returned.
    EXPECT_EQ(commutateur.porte(), premiere);
    QCoreApplication::processEvents();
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
    CommutateurPorte commutateur(
        executeur, false, [] { return true; }, &injecteur);
    commutateur.demarrerPorte();
    const PorteCommande &porte = *commutateur.porte();
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(porte.port());

    const QString chemin = InjecteurPorte::cheminConfigMCP("term.4");
    const auto claude = injecteur.injectionPorte("claude", "term.4");
    EXPECT_EQ(claude.args, (QStringList{"--mcp-config", chemin}));
    const QMap<QString, QString> variables{{"HARLUNE_CONTROL_URL", url},
                                           {"HARLUNE_CONTROL_TOKEN", porte.token()},
                                           {"HARLUNE_NODE_ID", "term.4"}};
    EXPECT_EQ(claude.env, variables);
    ASSERT_TRUE(QFile::exists(chemin));
    EXPECT_EQ(modePosix(chemin), 0600);
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(),
              InjectionPorte::configLigne("/nulle/part/harlune-mcp", url, porte.token(), "term.4"));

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

TEST_F(InjecteurPorteTest, WritesTheGuideOnlyWhileTheDoorRuns)
{
    Variable ctl("HARLUNECTL_BIN", "/opt/bin/harlunectl");
    EXPECT_TRUE(injecteur.injectionGuide("term.2", "prod").isEmpty());

    PorteCommande porte(&executeur);
    porte.demarrer();
    actif = false;
    EXPECT_TRUE(injecteur.injectionGuide("term.2", "prod").isEmpty());
    actif = true;

    const QString guide = QDir(PorteControle::dossierSupport()).filePath(GuideAgent::nomFichier("term.2"));
    EXPECT_EQ(injecteur.injectionGuide("term.2", QString()),
              (QMap<QString, QString>{{"HARLUNE_AGENT_GUIDE", guide},
                                      {"HARLUNECTL", "/opt/bin/harlunectl"},
                                      {"HARLUNE_MCP_SERVER", "/nulle/part/harlune-mcp"}}));
    QFile fichier(guide);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(fichier.readAll());
    EXPECT_TRUE(texte.contains(QStringLiteral("http://127.0.0.1:%1").arg(porte.port())));
    EXPECT_FALSE(texte.contains(porte.token()));

    // Once claude's configuration exists, the guide and the variables point to it.
    injecteur.injectionPorte("claude", "term.2");
    const auto env = injecteur.injectionGuide("term.2", "prod");
    EXPECT_EQ(env.value("HARLUNE_MCP_CONFIG"), InjecteurPorte::cheminConfigMCP("term.2"));
    EXPECT_EQ(env.value("HARLUNE_SCENE"), "prod");
    injecteur.oublierTout();
}

TEST_F(InjecteurPorteTest, InstallsTheOpenShimEvenWithoutADoor)
{
    EXPECT_EQ(injecteur.dossierShimOuverture(), std::nullopt); // no harlunectl beside the test program

    Variable ctl("HARLUNECTL_BIN", "/opt/bin/harlunectl");
    actif = false;
    EXPECT_EQ(injecteur.dossierShimOuverture(), std::nullopt);
    actif = true;
    const auto dossier = injecteur.dossierShimOuverture();
    const QString attendu = QDir(PorteControle::dossierSupport()).filePath("shims");
    ASSERT_EQ(dossier, attendu);
    const QString open = attendu + "/open";
    for (const QString &chemin : {open, attendu + "/xdg-open"}) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chemin.toStdString();
        EXPECT_EQ(f.readAll(), OuvertureRoutee::script("/opt/bin/harlunectl").toUtf8());
        EXPECT_EQ(modePosix(chemin), 0755);
    }

    // Already right: left in place, its permissions put back.
    struct stat avant {};
    ASSERT_EQ(::stat(open.toLocal8Bit().constData(), &avant), 0);
    QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(injecteur.dossierShimOuverture(), attendu);
    struct stat apres {};
    ASSERT_EQ(::stat(open.toLocal8Bit().constData(), &apres), 0);
    EXPECT_EQ(apres.st_ino, avant.st_ino);
    EXPECT_EQ(modePosix(open), 0755);
}

TEST_F(InjecteurPorteTest, EquipsALaunchInOrder)
{
    Variable ctl("HARLUNECTL_BIN", "/opt/bin/harlunectl");
    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("HARLUNE_NODE_ID", "ancien");
    QStringList args{"--verbose"};

    // Door closed: only the shim.
    injecteur.equiper("claude", "term.3", "/src/prod/", args, env);
    const QString shims = QDir(PorteControle::dossierSupport()).filePath("shims");
    EXPECT_EQ(args, QStringList{"--verbose"});
    EXPECT_EQ(env.value("PATH"), shims + ":/usr/bin:/bin");
    EXPECT_EQ(env.value("BROWSER"), shims + "/open");
    EXPECT_FALSE(env.contains("HARLUNE_CONTROL_TOKEN"));

    PorteCommande porte(&executeur);
    porte.demarrer();
    QProcessEnvironment gemini;
    QStringList argsGemini;
    injecteur.equiper("gemini", "term.4", "/src/prod", argsGemini, gemini);
    EXPECT_TRUE(argsGemini.isEmpty());
    EXPECT_EQ(gemini.value("HARLUNE_CONTROL_TOKEN"), porte.token());
    EXPECT_EQ(gemini.value("HARLUNE_NODE_ID"), "term.4");
    EXPECT_EQ(gemini.value("HARLUNE_SCENE"), "prod");
    EXPECT_TRUE(gemini.contains("HARLUNE_AGENT_GUIDE"));
    EXPECT_EQ(gemini.value("PATH"), shims);

    actif = false;
    QProcessEnvironment rien;
    QStringList argsRien;
    injecteur.equiper("claude", "term.5", "/src/prod", argsRien, rien);
    EXPECT_TRUE(argsRien.isEmpty());
    EXPECT_TRUE(rien.isEmpty());
}

TEST(InjecteurPorteBinaires, LooksBesideTheProgramUnlessTheEnvironmentSays)
{
    EXPECT_EQ(InjecteurPorte::cheminBinaireCtl(), QString()); // the test program has no harlunectl beside it
    Variable ctl("HARLUNECTL_BIN", "/opt/harlunectl");
    EXPECT_EQ(InjecteurPorte::cheminBinaireCtl(), "/opt/harlunectl");
}

} // namespace
