#include "headless/PolitiquePermission.h"

#include "kit/door/PorteControle.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "shell/AppLanguage.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

namespace {

// The hook's reasons are the French texts the tool reads back.
using wxtest::EnFrancais;

using V = VerdictPermission;
constexpr V A = V::autorise;
constexpr V H = V::irreversible; // only the human may allow it

class PolitiquePermissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        chantier = QDir(racine.path()).canonicalPath() + QStringLiteral("/projet");
        ASSERT_TRUE(QDir().mkpath(chantier));
        ASSERT_TRUE(QDir().mkpath(racine.path() + QStringLiteral("/ailleurs")));
        ASSERT_TRUE(QFile::link(racine.path() + QStringLiteral("/ailleurs"), chantier + QStringLiteral("/lien")));
        ASSERT_TRUE(QFile::link(racine.path() + QStringLiteral("/ailleurs/rien"), chantier + QStringLiteral("/pendant")));
    }

    V juger(const QString &outil, const QString &resume, RegimeFeuVert regime,
            std::optional<QString> chemin = std::nullopt) const
    {
        return PolitiquePermission::verdict(DemandePermission{"1", outil, resume, chemin, "", ""}, chantier, regime);
    }

    QTemporaryDir racine;
    QString chantier;
};

struct Cas {
    const char *outil;
    const char *resume;
    V prudent;
    V auto_;
};

TEST_F(PolitiquePermissionTest, ToolsAndWebInBothRegimes)
{
    const Cas cas[] = {
        {"Read", "a.txt", A, A},
        {"mcp__github__create_issue", "", H, H},
        {"WebFetch", "http://localhost:8080/api", A, A},
        {"WebFetch", "https://127.0.0.1", A, A},
        {"WebFetch", "http://localhost.evil.com/", H, A},
        {"WebFetch", "localhost:8080", H, A},
        {"WebSearch", "qt quick", H, A},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(juger(c.outil, c.resume, RegimeFeuVert::prudent), c.prudent) << c.outil << " " << c.resume;
        EXPECT_EQ(juger(c.outil, c.resume, RegimeFeuVert::auto_), c.auto_) << c.outil << " " << c.resume;
    }
}

TEST_F(PolitiquePermissionTest, WritesStayInsideTheFolder)
{
    struct Ecriture {
        QString chemin;
        V attendu;
    } cas[] = {
        {"src/a.cpp", A},
        {"src/../b.cpp", A}, // joined to the folder, still inside
        {"../voisin/a", H},
        {chantier + "/x/y.txt", A},
        {chantier, A},
        {chantier + "-copie/a", H},
        {chantier + "/lien/nouveau.txt", H}, // not yet created, under a link leading out
        {"lien/nouveau.txt", H},
        {chantier + "/pendant", H}, // a link to a file not yet there, outside
        {"", H},
    };
    for (const auto &c : cas) {
        for (RegimeFeuVert r : {RegimeFeuVert::prudent, RegimeFeuVert::auto_})
            EXPECT_EQ(juger("Write", "", r, c.chemin), c.attendu) << c.chemin.toStdString();
    }
    // Without a file_path the summary stands for the path.
    EXPECT_EQ(juger("Edit", "a.txt", RegimeFeuVert::prudent), A);
}

TEST_F(PolitiquePermissionTest, ShellCommands)
{
    const Cas cas[] = {
        {"Bash", "ls -la", A, A},
        {"Bash", "FOO=1 ls", A, A},
        {"Bash", "git status", A, A},
        {"Bash", "git log && git diff", A, A},
        {"Bash", "ls && curl http://x", H, H},
        {"Bash", "/usr/bin/ssh hote", H, H},
        {"Bash", "RM -RF build", H, H},
        {"Bash", "git branch -D sujet", H, H},
        {"Bash", "git push origin main", H, H},
        {"Bash", "git rebase main", H, A},
        {"Bash", "npm test", H, A},
        {"Bash", "cat a; rm b", H, A},
        {"Bash", "", H, A},
        {"Bash", "FOO=1 BAR=2", H, A},
        // What a read-only verb hides: redirections, substitutions, wrappers, open quotes.
        {"Bash", "echo k >> ~/.ssh/authorized_keys", H, A},
        {"Bash", "find / -delete", H, A},
        {"Bash", "find . -name x -exec rm {} +", H, A},
        {"Bash", "sort -o /etc/x a", H, A},
        {"Bash", "env make", H, A},
        {"Bash", "echo $(date)", H, A},
        {"Bash", "cat <(ls)", H, A},
        {"Bash", "echo 'a", H, A},
        {"Bash", "git stash drop", H, A},
        {"Bash", "git stash clear", H, A},
        {"Bash", "git worktree remove ../x", H, A},
        {"Bash", "git stash", A, A},
        // Network verbs and irreversible fragments count wherever they stand.
        {"Bash", "env curl http://x", H, H},
        {"Bash", "echo $(curl http://x)", H, H},
        {"Bash", "echo `wget x`", H, H},
        {"Bash", "sh -c \"scp a b:\"", H, H},
        {"Bash", "xargs rsync", H, H},
        {"Bash", "git   push", H, H},
        {"Bash", "git \"push\" origin", H, H},
        {"Bash", "rm  -r  build", H, H},
        {"Bash", "rm -f -R build", H, H},
        {"Bash", "rm --recursive build", H, H},
        {"Bash", "find . | xargs rm -fr", H, H},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(juger(c.outil, c.resume, RegimeFeuVert::prudent), c.prudent) << c.resume;
        EXPECT_EQ(juger(c.outil, c.resume, RegimeFeuVert::auto_), c.auto_) << c.resume;
    }
}

TEST(PolitiquePermission, VerbOfASegment)
{
    EXPECT_EQ(PolitiquePermission::verbe("A=1 B=2 /usr/bin/ls -l"), "ls");
    EXPECT_EQ(PolitiquePermission::verbe("A=1\tB=2"), "");
    EXPECT_EQ(PolitiquePermission::verbe("  "), "");
}

TEST(PolitiquePermission, RegimeIsPrudentOnlyWhenSaidExactly)
{
    QTemporaryDir dossier;
    QSettings reglages(dossier.filePath("r.ini"), QSettings::IniFormat);
    EXPECT_EQ(RegimesFeuVert::depuis(reglages), RegimeFeuVert::auto_);
    reglages.setValue("feuVertRegime", "Prudent");
    EXPECT_EQ(RegimesFeuVert::depuis(reglages), RegimeFeuVert::auto_);
    reglages.setValue("feuVertRegime", "prudent");
    EXPECT_EQ(RegimesFeuVert::depuis(reglages), RegimeFeuVert::prudent);

    // The regime in force is the one of the cockpit's settings file.
    UserDefaults::ouvrir()->setValue("feuVertRegime", "prudent");
    EXPECT_EQ(RegimesFeuVert::courant(), RegimeFeuVert::prudent);
    UserDefaults::ouvrir()->remove("feuVertRegime");
    EXPECT_EQ(RegimesFeuVert::courant(), RegimeFeuVert::auto_);
}

TEST(PolitiquePermission, HookOutputIsValidJson)
{
    const EnFrancais francais;
    EXPECT_EQ(PolitiquePermission::sortieHook(V::autorise, PolitiquePermission::raison(V::autorise, {})),
              QStringLiteral(R"({"hookSpecificOutput":{"hookEventName":"PreToolUse","permissionDecision":"allow","permissionDecisionReason":"Feu vert Harlune : geste réversible, confiné au chantier."}})"));
    const QString raison = QStringLiteral("a \"b\" \\ c\nd\te\rf");
    const QString sortie = PolitiquePermission::sortieHook(V::horsContrat, raison);
    EXPECT_FALSE(sortie.contains(u'\n'));
    const QJsonObject o = QJsonDocument::fromJson(sortie.toUtf8()).object().value("hookSpecificOutput").toObject();
    EXPECT_EQ(o.value("permissionDecision").toString(), "deny");
    EXPECT_EQ(o.value("permissionDecisionReason").toString(), QStringLiteral("a \"b\" \\ c d\te\rf"));
    EXPECT_EQ(PolitiquePermission::raison(V::irreversible, DemandePermission{"1", "Bash", "", {}, "", ""}),
              QStringLiteral("Refusé par le feu vert de Harlune : Bash est irréversible et l'humain ne l'a pas "
                             "approuvé. Proposez une alternative confinée au chantier."));
    EXPECT_EQ(PolitiquePermission::titre(DemandePermission{"1", "mcp__x", "", {}, "", ""}), "Outil mcp__x");
}

TEST(FeuVertHeadless, RequestsAreReadOrRefused)
{
    const auto d = FeuVertHeadless::lireDemande(
        R"({"tool_name":"Write","tool_input":{"file_path":"/w/a.txt","content":"x"},"session_id":"s","cwd":"/w"})", "42");
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (DemandePermission{"42", "Write", "a.txt", QString("/w/a.txt"), "s", "/w"}));
    EXPECT_FALSE(FeuVertHeadless::lireDemande("pas du json", "1"));
    EXPECT_FALSE(FeuVertHeadless::lireDemande(R"({"tool_name":3})", "1"));
    EXPECT_EQ(FeuVertHeadless::lireDemande(R"({"tool_name":"Bash","tool_input":"ls"})", "1")->resume, "");
}

TEST(FeuVertHeadless, SettingsPointClaudeAtTheScript)
{
    const auto octets = FeuVertHeadless::json("/état/l'boîte/courrier.sh", 3600);
    ASSERT_TRUE(octets);
    const QJsonObject hook = QJsonDocument::fromJson(*octets)
                                 .object()
                                 .value("hooks")
                                 .toObject()
                                 .value("PreToolUse")
                                 .toArray()
                                 .first()
                                 .toObject();
    EXPECT_EQ(hook.value("matcher").toString(), "*");
    const QJsonObject commande = hook.value("hooks").toArray().first().toObject();
    EXPECT_EQ(commande.value("command").toString(), QStringLiteral("'/état/l'\\''boîte/courrier.sh'"));
    EXPECT_EQ(commande.value("timeout").toInt(), 3600);
    EXPECT_TRUE(FeuVertHeadless::script("/r", 3600).contains("while [ $N -lt 18000 ]; do"));
}

// The script itself, run by a real shell: it hands back its own verdict, or gives up.
TEST(FeuVertHeadless, ScriptWaitsForItsVerdictThenGivesUp)
{
    QTemporaryDir dossier;
    const QString racine = dossier.filePath("boî'te");
    ASSERT_TRUE(QDir().mkpath(racine));
    const QString chemin = racine + "/courrier.sh";
    ASSERT_TRUE(PorteControle::ecrireFichierPrive(chemin, FeuVertHeadless::script(racine, 1).toUtf8()));
    QFile(chemin).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess hook;
    hook.start(chemin, {});
    ASSERT_TRUE(hook.waitForStarted());
    hook.write(R"({"tool_name":"Bash"})");
    hook.closeWriteChannel();
    hook.waitForFinished(5000);
    EXPECT_EQ(hook.exitCode(), 0);
    const QStringList demandes = QDir(racine + "/demandes").entryList({"*.json"}, QDir::Files);
    ASSERT_EQ(demandes.size(), 1);
    EXPECT_EQ(FeuVertHeadless::lireDemande([&] {
                  QFile f(racine + "/demandes/" + demandes.first());
                  f.open(QIODevice::ReadOnly);
                  return f.readAll();
              }(), "x")->outil,
              "Bash");
    EXPECT_EQ(QString::fromUtf8(hook.readAllStandardOutput()).trimmed(),
              PolitiquePermission::sortieHook(V::horsContrat, "Le feu vert de Harlune n'a pas répondu à temps."));
}

} // namespace
