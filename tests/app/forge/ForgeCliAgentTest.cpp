#include "forge/ForgeCliAgent.h"

#include "support/EnFrancais.h"
#include "support/TestSupport.h"
#include "ForgeEssais.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using wxtest::u8;

TEST(ForgeCliAgent, TheToolGetsAnEnvironmentBuiltFromNothing)
{
    const QMap<QString, QString> appli{{"OPENROUTER_API_KEY", "sk-secret"}, {"ANTHROPIC_API_KEY", "k"},
                                       {"WX_JOBS_FAST", "1"},               {"HARLUNE_CONTROL_TOKEN", "t"},
                                       {"LANG", "fr_FR.UTF-8"},             {"TERM", ""},
                                       {"LOGNAME", "alice"},                {"TMPDIR", "/var/tmp/a"}};
    const auto env = ForgeCliAgent::curatedEnv("/home/alice", std::nullopt, appli);
    EXPECT_EQ(env, (QMap<QString, QString>{{"PATH", "/usr/bin:/bin:/usr/local/bin:/opt/homebrew/bin:/home/alice/.local/bin"},
                                           {"HOME", "/home/alice"},
                                           {"TERM", ""},
                                           {"USER", "alice"},
                                           {"LOGNAME", "alice"},
                                           {"LANG", "fr_FR.UTF-8"},
                                           {"TMPDIR", "/var/tmp/a"}}));
    const struct {
        QMap<QString, QString> source;
        std::optional<QString> tmpdir;
        const char *utilisateur;
        const char *term;
        const char *tmp;
    } cas[] = {
        {{{"USER", "bob"}, {"LOGNAME", "alice"}}, QString("/tmp"), "bob", "xterm-256color", "/tmp"},
        {{}, std::nullopt, "carole", "xterm-256color", nullptr},
        {{{"USER", ""}}, std::nullopt, nullptr, "xterm-256color", nullptr},
    };
    for (const auto &k : cas) {
        const auto e = ForgeCliAgent::curatedEnv("/home/carole", k.tmpdir, k.source);
        EXPECT_EQ(e.value("USER", "-"), k.utilisateur ? u8(k.utilisateur) : "-");
        EXPECT_EQ(e.value("LOGNAME", "-"), k.utilisateur ? u8(k.utilisateur) : "-");
        EXPECT_EQ(e.value("TERM"), k.term);
        EXPECT_EQ(e.value("TMPDIR", "-"), k.tmp ? u8(k.tmp) : "-");
        EXPECT_FALSE(e.contains("LC_ALL"));
    }
}

TEST(ForgeCliAgent, TheNoiseIsTheTailOfBothStreams)
{
    CLIProcessResult r;
    r.stderrData = QByteArray(6000, 'e');
    r.stdoutData = "  " + QByteArray(4000, 'o') + "\n\n";
    EXPECT_EQ(ForgeCliAgent::bruit(r, 2000), QString(2000, 'o'));
    r.stdoutData = "fin\n";
    EXPECT_EQ(ForgeCliAgent::bruit(r, 10), "eeeeee\nfin");
    r.stderrData = QByteArray("\xff", 1);
    EXPECT_EQ(ForgeCliAgent::bruit(r, 10), "fin");
}

TEST(ForgeCliAgent, EmptyFoldersGoFirstParentsBeforeChildrenAndWhatIsLetThroughOverThem)
{
    const ForgeBac::CadreAgent cadre{"/h/.local/share/Wexmoor/forge/W", "/h",
                                     {"/h/.local/share/Wexmoor", "/run/user/1000", "/h/.local/share/Harlune"},
                                     {"/h/.claude", "/h/.claude.json"}, "/h/.local/bin", "/h/.local/bin/claude"};
    const QStringList a = ForgeBac::argumentsAgent(cadre, {"-p"});
    auto position = [&](const QString &option, const QString &chemin) {
        for (qsizetype i = 0; i + 1 < a.size(); ++i)
            if (a[i] == option && a[i + 1] == chemin)
                return i;
        return qsizetype(-1);
    };
    EXPECT_FALSE(a.contains("--unshare-net"));
    EXPECT_TRUE(a.contains("--share-net"));
    EXPECT_LT(position("--ro-bind", "/"), position("--tmpfs", "/h"));
    for (const char *cache : {"/h/.local/share/Wexmoor", "/run/user/1000", "/h/.local/share/Harlune"}) {
        EXPECT_LT(position("--tmpfs", "/h"), position("--tmpfs", cache)) << cache;
        EXPECT_LT(position("--tmpfs", cache), position("--bind", cadre.chantierReel)) << cache;
    }
    EXPECT_LT(position("--tmpfs", "/tmp"), position("--bind", cadre.chantierReel));
    EXPECT_LT(position("--tmpfs", "/h"), position("--bind", "/h/.claude.json"));
    EXPECT_LT(position("--tmpfs", "/h"), position("--ro-bind", "/h/.local/bin"));
    // The tool starts under its caps, set inside the sandbox's own user namespace.
    EXPECT_EQ(a.mid(a.indexOf("--")), (QStringList{"--", "/usr/bin/prlimit", "--nproc=512:512", "--data=8589934592:8589934592",
                                                   "--fsize=1073741824:1073741824", "--core=0:0", "--",
                                                   "/h/.local/bin/claude", "-p"}));
    EXPECT_EQ(a[position("--chdir", cadre.chantierReel) + 1], cadre.chantierReel);
}

TEST(ForgeCliAgent, TheMissionGoesOnStandardInputAndCodexLeavesTheConfinementToTheSandbox)
{
    const QStringList claude = ForgeCliAgent::argumentsClaude(24);
    EXPECT_EQ(claude.mid(0, 1), QStringList{"-p"});
    EXPECT_EQ(claude[claude.indexOf("--max-turns") + 1], "24");
    EXPECT_EQ(claude[claude.indexOf("--allowedTools") + 1], "Read,Write,Edit,Bash,Glob,Grep");
    EXPECT_EQ(claude.last(), ForgeCliAgent::instruction());
    EXPECT_EQ(ForgeCliAgent::instruction().count('\n'), 4);
    for (const auto &[dehors, mode] : {std::pair{true, "danger-full-access"}, std::pair{false, "workspace-write"}}) {
        const QStringList codex = ForgeCliAgent::argumentsCodex(dehors);
        EXPECT_EQ(codex[codex.indexOf("-s") + 1], mode);
        EXPECT_EQ(codex.last(), "-");
    }
}


// A home of its own outside the temporary folder, with a work folder key, tool logins, a state
// folder holding the work site, the door's files and a runtime folder.
struct Agent : ::testing::Test {
    QTemporaryDir racine{wxtest::buildDir() + "/forge-agent-XXXXXX"};
    QString home = racine.filePath("home");
    QString etat = home + "/.local/share/Wexmoor";
    QString porte = home + "/.local/share/Harlune";
    QString runtime = racine.filePath("run");
    ForgeChantier c;
    ForgeCliAgent::Cadre cadre;

    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        wxtest::ecrireFichier(home + "/brelvo/.env", "OPENROUTER_API_KEY=sk-or-secret\n");
        wxtest::ecrireFichier(home + "/.claude/settings.json", "{}");
        wxtest::ecrireFichier(home + "/.claude.json", "{}");
        wxtest::ecrireFichier(porte + "/porte-commande.json", "{\"token\":\"jeton-porte\"}");
        wxtest::ecrireFichier(runtime + "/bus", "x");
        wxtest::ecrireFichier(etat + "/session.json", "{}");
        c = *ForgeChantier::creer(etat, QUuid::createUuid(), std::nullopt);
        cadre = {home, etat, porte, runtime, ForgeBac::lanceurParDefaut,
                 {{"OPENROUTER_API_KEY", "sk-or-secret"}, {"WX_SUPPORT_DIR", etat}, {"LANG", "C.UTF-8"}}};
    }
    QString outil(const QString &nom, const QString &corps)
    {
        const QString chemin = home + "/.local/bin/" + nom;
        wxtest::ecrireFichier(chemin, ("#!/usr/bin/python3\nimport os, sys, json\n" + corps).toUtf8());
        QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return chemin;
    }
    QList<QJsonObject> journal() const { return forgeessais::journal(c); }
};

TEST_F(Agent, TheToolSeesNoKeyNoStateNoDoorAndOnlyItsWritesToTheSiteAndLoginsStay)
{
    const QString claude = outil("claude", R"(
mission = sys.stdin.read()
vu = {"mission": mission, "argv": sys.argv[1:3], "env": sorted(os.environ)}
def essai(quoi):
    try:
        quoi()
        return "ok"
    except Exception as e:
        return type(e).__name__
home = os.environ["HOME"]
vu["env_cle"] = essai(lambda: open(home + "/brelvo/.env").read())
vu["config"] = essai(lambda: (os.makedirs(home + "/.config/outil", exist_ok=True), open(home + "/.config/outil/x", "w").write("x")))
vu["login"] = essai(lambda: open(home + "/.claude/session", "w").write("s"))
vu["etat"] = sorted(os.listdir(os.path.dirname(os.path.dirname(os.getcwd()))))
vu["porte"] = os.listdir(home + "/.local/share/Harlune") if os.path.isdir(home + "/.local/share/Harlune") else None
vu["usr"] = essai(lambda: open("/usr/wx-essai", "w").write("x"))
vu["tmp"] = os.environ.get("TMPDIR")
os.makedirs("sortants", exist_ok=True)
open("sortants/rapport.md", "w").write(json.dumps(vu))
print("fait")
)");
    const ForgeCliAgent::Sortie s =
        QCoro::waitFor(ForgeCliAgent::executer("claude", claude, u8("Fais le rapport « été »"), c, 60, cadre));
    EXPECT_TRUE(s.ok) << s.texte.toStdString();
    EXPECT_EQ(s.texte, "fait");
    const QJsonObject vu = QJsonDocument::fromJson(wxtest::lireFichier(c.sortants() + "/rapport.md")).object();
    ASSERT_FALSE(vu.isEmpty()) << s.texte.toStdString();
    EXPECT_EQ(vu["mission"].toString(), u8("Fais le rapport « été »"));
    EXPECT_EQ(vu["argv"].toVariant().toStringList(), (QStringList{"-p", "--output-format"}));
    EXPECT_EQ(vu["env_cle"], "FileNotFoundError");
    EXPECT_EQ(vu["config"], "ok");
    EXPECT_EQ(vu["login"], "ok");
    EXPECT_EQ(vu["etat"].toVariant().toStringList(), QStringList{"forge"}) << "the state folder shows only the work site";
    EXPECT_TRUE(vu["porte"].toArray().isEmpty());
    EXPECT_EQ(vu["usr"], "OSError");
    EXPECT_EQ(vu["tmp"], "/tmp");
    for (const QJsonValue v : vu["env"].toArray())
        EXPECT_FALSE(v.toString().contains("API_KEY") || v.toString().startsWith("WX_")) << v.toString().toStdString();
    // What it wrote in its home's other folders never reached the disk; its login did.
    EXPECT_FALSE(QFileInfo::exists(home + "/.config/outil/x"));
    EXPECT_EQ(wxtest::lireFichier(home + "/.claude/session"), QByteArray("s"));
    const QList<QJsonObject> l = journal();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0]["type"], "outil");
    EXPECT_EQ(l[0]["detail"], u8("cli:claude démarrée"));
    EXPECT_EQ(l[0]["outil"], "claude");
}

// An agent tool and all it runs stay under the agent's caps: a fork bomb or a memory hog of one
// of its tools stops at its cap, with the sentence in the journal and in the run's words. The
// memory cap is lowered here: reaching the agent's 8 GiB would take that much of the machine's.
TEST_F(Agent, AnAgentsForkBombAndMemoryHogStopAtTheirCaps)
{
    const wxtest::EnFrancais francais;
    const struct {
        const char *nom;
        const char *corps;
        qint64 memoire;
        QString phrase;
    } cas[] = {
        {"fork bomb",
         "import time\nwhile True:\n    if os.fork() == 0:\n        time.sleep(60)\n        os._exit(0)\n",
         LimitesBac::agent().memoire,
         u8("Plus de 512 processus à la fois : le bac à sable a refusé d'en créer d'autres.")},
        {"memory hog", "a = []\nwhile True:\n    a.append(bytearray(64 << 20))\n", qint64(512) << 20,
         u8("Plus de 512 Mio de mémoire demandés : le bac à sable a refusé l'allocation.")},
    };
    for (const auto &k : cas) {
        // The run's whole cap stays the agent's, above the process's: the process's is the one met.
        cadre.limites.memoire = k.memoire;
        const qsizetype avant = journal().size();
        const QString claude = outil("claude", k.corps);
        const ForgeCliAgent::Sortie s = QCoro::waitFor(ForgeCliAgent::executer("claude", claude, "m", c, 60, cadre));
        EXPECT_FALSE(s.ok) << k.nom;
        EXPECT_TRUE(s.texte.endsWith(k.phrase)) << k.nom << ": " << s.texte.right(300).toStdString();
        const QList<QJsonObject> l = journal().mid(avant);
        ASSERT_EQ(l.size(), 2) << k.nom;
        EXPECT_EQ(l[1]["type"], "limite");
        EXPECT_EQ(l[1]["detail"].toString(), k.phrase);
        EXPECT_EQ(l[1]["outil"], "claude");
    }
}

TEST_F(Agent, NothingRunsWithoutAWorkingLauncherOrAKnownTool)
{
    wxtest::EnFrancais fr;
    const QString claude = outil("claude", "open('sortants/a-tourne', 'w').write('x')\n");
    QTemporaryDir faux;
    const struct {
        QString id;
        std::optional<QString> executable;
        QString lanceur;
        QString texte;
    } cas[] = {
        {"gemini", claude, ForgeBac::lanceurParDefaut, ""},
        {"claude", std::nullopt, ForgeBac::lanceurParDefaut, ""},
        {"claude", claude, faux.filePath("bwrap"), u8("Bac à sable indisponible : ") + faux.filePath("bwrap")},
    };
    for (const auto &k : cas) {
        cadre.lanceur = k.lanceur;
        const ForgeCliAgent::Sortie s = QCoro::waitFor(ForgeCliAgent::executer(k.id, k.executable, "m", c, 30, cadre));
        EXPECT_FALSE(s.ok);
        EXPECT_EQ(s.texte.left(k.texte.size()), k.texte);
        EXPECT_EQ(s.texte.isEmpty(), k.texte.isEmpty()) << s.texte.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(c.sortants() + "/a-tourne"));
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(Agent, AFailedOrStoppedRunSaysSoAndLeavesItsStartLine)
{
    const QString codex = outil("codex", "print('tentative')\nsys.stderr.write('quota epuise')\nsys.exit(3)\n");
    const ForgeCliAgent::Sortie echec = QCoro::waitFor(ForgeCliAgent::executer("codex", codex, "m", c, 30, cadre));
    EXPECT_FALSE(echec.ok);
    EXPECT_EQ(echec.texte, "quota epuise\ntentative");

    // Stopped by its time-out however far it got: not a success, and nothing of it left running.
    const QString lent = outil("claude", "import time\ntime.sleep(600)\n");
    const ForgeCliAgent::Sortie arret = QCoro::waitFor(ForgeCliAgent::executer("claude", lent, "m", c, 1, cadre));
    EXPECT_FALSE(arret.ok);
    QTRY_COMPARE_WITH_TIMEOUT(forgeessais::restants(QFileInfo(lent).canonicalFilePath()), 0, 10000);
    const QList<QJsonObject> l = journal();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0]["detail"], u8("cli:codex démarrée"));
    EXPECT_EQ(l[1]["detail"], u8("cli:claude démarrée"));
}

TEST_F(Agent, OnlyExistingFoldersAreHiddenAndOnlyExistingLoginsKept)
{
    QDir(runtime).removeRecursively();
    ASSERT_TRUE(QFile::link(home + "/.local/bin", home + "/outils"));
    const ForgeBac::CadreAgent b = ForgeCliAgent::cadreBac(cadre, "/w", QFileInfo(home + "/outils/claude").absoluteFilePath());
    EXPECT_EQ(b.caches, (QStringList{etat, porte}));
    EXPECT_EQ(b.ecritures, (QStringList{home + "/.claude", home + "/.claude.json"}));
    EXPECT_EQ(b.home, home);
}

} // namespace
