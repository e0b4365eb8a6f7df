#include "terminals/EnvTerminal.h"
#include "terminals/AdaptateurEmulateur.h"
#include "terminals/RenduTUI.h"
#include "terminals/SessionsLocales.h"
#include "terminals/ShellNu.h"

#include "kit/agents/AgentCLI.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTest>

#include <unistd.h>

using Env = QMap<QString, QString>;

TEST(EnvTerminal, RemovesTheCockpitsSwitchesAndWhatAnAgentToolLeavesBehind)
{
    const Env base{{"WX_SUPPORT_DIR", "/etat"},
                   {"WX_DEMO_SEED", "1"},
                   {"WX_HERO", "1"},
                   {"WX_BENCH", "1"},
                   {"OS_ACTIVITY_DT_MODE", "1"},
                   {"CFFIXED_USER_HOME", "/x"},
                   {"CLAUDECODE", "1"},
                   {"CLAUDECODE_X", "1"},
                   {"CLAUDE_CODE_ENTRYPOINT", "cli"},
                   {"CLAUDE_CODEX", "reste"},
                   {"TERM", "dumb"},
                   {"COLORTERM", "24bit"},
                   {"HOME", "/ailleurs"},
                   {"EDITOR", "vi"}};
    const Env env = EnvTerminal::curer(base, "/home/moi", std::nullopt);
    for (const char *parti : {"WX_SUPPORT_DIR", "WX_DEMO_SEED", "WX_HERO", "WX_BENCH", "OS_ACTIVITY_DT_MODE",
                              "CFFIXED_USER_HOME", "CLAUDECODE", "CLAUDECODE_X", "CLAUDE_CODE_ENTRYPOINT"})
        EXPECT_FALSE(env.contains(parti)) << parti;
    EXPECT_EQ(env.value("CLAUDE_CODEX"), "reste");
    EXPECT_EQ(env.value("EDITOR"), "vi");
    EXPECT_EQ(env.value("TERM"), "xterm-256color");
    EXPECT_EQ(env.value("COLORTERM"), "truecolor");
    EXPECT_EQ(env.value("TERM_PROGRAM"), "Harlune");
    EXPECT_EQ(env.value("HOME"), "/home/moi");
}

TEST(EnvTerminal, PwdAndLangAreOnlyFilledIn)
{
    EXPECT_EQ(EnvTerminal::curer({{"PWD", "/avant"}}, "/h", std::nullopt).value("PWD"), "/avant");
    EXPECT_EQ(EnvTerminal::curer({{"PWD", "/avant"}}, "/h", QString("/ici")).value("PWD"), "/ici");
    EXPECT_EQ(EnvTerminal::curer({{"LANG", "C"}}, "/h", std::nullopt).value("LANG"), "C");
    const QString langue = EnvTerminal::curer({}, "/h", std::nullopt).value("LANG");
    EXPECT_TRUE(langue == "fr_FR.UTF-8" || langue == "C.UTF-8") << langue.toStdString();
    EXPECT_EQ(langue, EnvTerminal::langueParDefaut());
}

TEST(EnvTerminal, PathKeepsTheUsersFoldersFirstAndFillsTheGaps)
{
    const QStringList defauts{"/bin",           "/usr/sbin",         "/sbin",
                              "/usr/local/bin", "/opt/homebrew/bin", "/h/.local/bin"};
    EXPECT_EQ(EnvTerminal::curer({{"PATH", "/x::/usr/bin:/x"}}, "/h", std::nullopt).value("PATH"),
              (QStringList{"/x", "/usr/bin", "/x"} + defauts).join(':'));
    EXPECT_EQ(EnvTerminal::curer({}, "/h", std::nullopt).value("PATH"),
              (QStringList{"/usr/bin"} + defauts).join(':'));
    EXPECT_EQ(EnvTerminal::curer({{"PATH", "/usr/bin/"}}, "/h", std::nullopt).value("PATH"),
              (QStringList{"/usr/bin/", "/usr/bin"} + defauts).join(':'))
        << "a trailing slash is not normalised";
}

TEST(EnvTerminal, ArrayIsSortedByCodePoint)
{
    EXPECT_EQ(EnvTerminal::enTableau({{"b", "1"}, {"AB", "2"}, {"A", "3"}, {"Z", ""}}),
              (QStringList{"A=3", "AB=2", "Z=", "b=1"}));
}

TEST(SessionsLocales, FindsTmuxOnThePathThenTheHomebrewFallback)
{
    const auto ici = [](QSet<QString> existants) {
        return [existants](const QString &p) { return existants.contains(p); };
    };
    const Env env{{"PATH", "/a/:/b::/c"}};
    EXPECT_EQ(SessionsLocales::cheminTmux(env, ici({"/a/tmux", "/c/tmux"})), QString("/a/tmux"));
    EXPECT_EQ(SessionsLocales::cheminTmux(env, ici({"/c/tmux"})), QString("/c/tmux"));
    EXPECT_EQ(SessionsLocales::cheminTmux({}, ici({"/opt/homebrew/bin/tmux"})),
              QString("/opt/homebrew/bin/tmux"));
    EXPECT_EQ(SessionsLocales::cheminTmux(env, ici({})), std::nullopt);
}

TEST(SessionsLocales, SettingIsOnUnlessStoredAsFalse)
{
    const QString fichier = wxtest::home() + "/reglages-sessions.json";
    QSettings reglages(fichier, UserDefaults::format());
    EXPECT_TRUE(SessionsLocales::activees(reglages));
    reglages.setValue(SessionsLocales::cleReglage, false);
    reglages.sync();
    EXPECT_FALSE(SessionsLocales::activees(QSettings(fichier, UserDefaults::format())));
    reglages.setValue(SessionsLocales::cleReglage, QString("non"));
    EXPECT_TRUE(SessionsLocales::activees(reglages)) << "a value that is not a Boolean counts as on";
}

TEST(SessionsLocales, CommandLinesForTmux)
{
    EXPECT_EQ(SessionsLocales::arguments("harlune-claude-2", "/usr/bin/claude", {"--x", "y"}),
              (QStringList{"new", "-A", "-s", "harlune-claude-2", "/usr/bin/claude", "--x", "y"}));
    const auto [binaire, arguments] = RenduTUI::sousTmux("/usr/bin/claude", {"--x"});
    EXPECT_EQ(binaire, "/usr/bin/env");
    EXPECT_EQ(arguments, (QStringList{"COLORTERM=truecolor", "/usr/bin/claude", "--x"}));
}

TEST(RenduTUI, OnlyGrokGetsTheMinimalFlagAndOnlyOnce)
{
    AgentCLI grok = AgentCLI::grok();
    grok.arguments = {"--a"};
    EXPECT_EQ(RenduTUI::arguments(grok), (QStringList{"--a", "--minimal"}));
    grok.arguments = {"--minimal", "--a"};
    EXPECT_EQ(RenduTUI::arguments(grok), (QStringList{"--minimal", "--a"}));
    AgentCLI claude = AgentCLI::claude();
    claude.arguments = {"--a"};
    EXPECT_EQ(RenduTUI::arguments(claude), (QStringList{"--a"}));
}

TEST(ShellNu, ShellFromTheEnvironmentElseTheLoginShell)
{
    EXPECT_EQ(ShellNu::chemin({{"SHELL", " \t/usr/bin/fish  "}}), "/usr/bin/fish");
    EXPECT_EQ(ShellNu::configuration("/srv", {{"SHELL", "/bin/sh"}}, "/h").binaire, "/bin/sh");
    const QString repli = ShellNu::chemin({{"SHELL", "   "}});
    EXPECT_TRUE(repli.startsWith('/')) << repli.toStdString();
    EXPECT_EQ(ShellNu::chemin({}), repli);
}

// The curated environment as a child really sees it, directly and as an agent inside tmux.
namespace {

Env environnementVu(const ConfigTerminal &config, const QString &fichier)
{
    AdaptateurEmulateur surface;
    QList<EtatTerminal> etats;
    surface.demarrer(config, [&](const EtatTerminal &e) { etats.push_back(e); });
    if (!QTest::qWaitFor([&] { return etats.size() == 2; }, 10000))
        return {};
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Env vu;
    for (const QByteArray &ligne : f.readAll().split('\n'))
        if (const qsizetype egal = ligne.indexOf('='); egal > 0)
            vu.insert(QString::fromUtf8(ligne.left(egal)), QString::fromUtf8(ligne.mid(egal + 1)));
    return vu;
}

} // namespace

TEST(EnvTerminal, ChildrenSeeTheCuratedEnvironment)
{
    Env base = EnvTerminal::environnementProcessus();
    base.insert("PATH", "/usr/bin:/mes/outils");
    base.insert("WX_SUPPORT_DIR", "/etat/prive");
    base.insert("CLAUDECODE", "1");
    base.insert("CLAUDE_CODE_SSE_PORT", "4242");
    const Env env = EnvTerminal::curer(base, wxtest::home(), wxtest::home());
    const QString cheminAttendu =
        "/usr/bin:/mes/outils:/bin:/usr/sbin:/sbin:/usr/local/bin:/opt/homebrew/bin:" + wxtest::home() +
        "/.local/bin";
    const auto verifierCommun = [&](const Env &vu) {
        EXPECT_FALSE(vu.contains("WX_SUPPORT_DIR"));
        EXPECT_FALSE(vu.contains("CLAUDECODE"));
        EXPECT_FALSE(vu.contains("CLAUDE_CODE_SSE_PORT"));
        EXPECT_EQ(vu.value("HOME"), wxtest::home());
        EXPECT_TRUE(vu.value("PATH").startsWith(cheminAttendu)) << vu.value("PATH").toStdString();
    };

    const QString direct = wxtest::home() + "/env-direct.txt";
    const Env vuDirect = environnementVu({.binaire = "/bin/sh",
                                          .arguments = {"-c", "env > '" + direct + "'"},
                                          .cwd = wxtest::home(),
                                          .env = env},
                                         direct);
    ASSERT_FALSE(vuDirect.isEmpty());
    verifierCommun(vuDirect);
    EXPECT_EQ(vuDirect.value("TERM_PROGRAM"), "Harlune");
    EXPECT_EQ(vuDirect.value("TERM"), "xterm-256color");
    EXPECT_EQ(vuDirect.value("PWD"), wxtest::home());

    // Inside tmux the agent is told of 24-bit colour, which tmux's pane would not tell it.
    const QString socket = QStringLiteral("wx-env-%1").arg(QRandomGenerator::global()->generate());
    const QString sousTmux = wxtest::home() + "/env-tmux.txt";
    const auto tmux = SessionsLocales::cheminTmux(env);
    ASSERT_TRUE(tmux);
    const auto [binaire, arguments] = RenduTUI::sousTmux("/bin/sh", {"-c", "env > '" + sousTmux + "'"});
    const Env vuTmux =
        environnementVu({.binaire = *tmux,
                         .arguments = QStringList{"-L", socket, "-f", "/dev/null"} +
                                      SessionsLocales::arguments("harlune-env", binaire, arguments),
                         .cwd = wxtest::home(),
                         .env = env},
                        sousTmux);
    QProcess::execute("tmux", {"-L", socket, "kill-server"});
    QFile::remove(QStringLiteral("%1/tmux-%2/%3")
                      .arg(qEnvironmentVariable("TMUX_TMPDIR", QStringLiteral("/tmp")))
                      .arg(getuid())
                      .arg(socket));
    ASSERT_FALSE(vuTmux.isEmpty());
    verifierCommun(vuTmux);
    EXPECT_EQ(vuTmux.value("COLORTERM"), "truecolor");
    EXPECT_TRUE(vuTmux.contains("TERM_PROGRAM"));
}
