// harlunectl hands work to headless claude runs of the real cockpit, started off screen in a
// throw-away home that is itself a git repository; a fake claude speaks stream-JSON.
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString u8(const char *s) { return QString::fromUtf8(s); }

struct Sortie {
    int code = -1;
    QString texte;
    QJsonObject json() const { return QJsonDocument::fromJson(texte.toUtf8()).object(); }
};

class PondreBoutEnBout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        maison = racine.path() + QStringLiteral("/atelier");
        ASSERT_TRUE(QDir().mkpath(maison + QStringLiteral("/.local/bin")));
        const QString claude = maison + QStringLiteral("/.local/bin/claude");
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("headless/faux-claude.py")), claude));
        QFile::setPermissions(claude, QFile::permissions(claude) | QFileDevice::ExeOwner);
        journal = racine.path() + QStringLiteral("/claude.jsonl");

        env = QProcessEnvironment::systemEnvironment();
        for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX",
                                "TMUX_PANE", "WX_SUPPORT_DIR", "HARLUNE_CONTROL_URL", "HARLUNE_CONTROL_TOKEN",
                                "HARLUNE_NODE_ID", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(nom));
        env.insert(QStringLiteral("HOME"), maison);
        env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
        env.insert(QStringLiteral("TMUX_TMPDIR"), racine.path());
        env.insert(QStringLiteral("FAUX_CLAUDE_JOURNAL"), journal);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        // The tasks' folder is the last one a terminal opened in: the home, a git repository.
        QProcess git;
        git.setProcessEnvironment(env);
        git.setWorkingDirectory(maison);
        git.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")});
        ASSERT_TRUE(git.waitForFinished(10000) && git.exitCode() == 0);
    }

    void TearDown() override
    {
        if (cockpit.state() != QProcess::NotRunning) {
            cockpit.terminate();
            cockpit.waitForFinished(20000);
        }
    }

    void demarrer()
    {
        cockpit.setProcessEnvironment(env);
        cockpit.setWorkingDirectory(maison);
        cockpit.setStandardErrorFile(racine.path() + QStringLiteral("/cockpit.err"));
        cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(cockpit.waitForStarted());
        const QString endpoint = maison + QStringLiteral("/.local/share/Harlune/porte-commande.json");
        ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(endpoint); }, 30000));
    }

    Sortie ctl(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(maison);
        p.start(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments);
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()).trimmed()};
    }

    QJsonArray taches()
    {
        return ctl({QStringLiteral("taches"), QStringLiteral("--json")}).json().value(QStringLiteral("data")).toArray();
    }

    QStringList argvDeClaude()
    {
        QFile f(journal);
        QStringList a;
        if (f.open(QIODevice::ReadOnly))
            for (const QJsonValue &v :
                 QJsonDocument::fromJson(f.readLine()).object().value(QStringLiteral("argv")).toArray())
                a << v.toString();
        return a;
    }

    QTemporaryDir racine;
    QString maison, journal;
    QProcessEnvironment env;
    QProcess cockpit;
};

} // namespace

TEST_F(PondreBoutEnBout, ATaskRunsHeadlessThenPassesItsVerification)
{
    demarrer();
    Sortie s = ctl({QStringLiteral("taches")});
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.texte, u8("Aucune tâche pondue."));

    // A blank prompt and a tool that cannot run headless are refused.
    s = ctl({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
             QStringLiteral("--prompt"), QStringLiteral("   ")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("Rien à confier : le prompt est vide."));
    s = ctl({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("codex"),
             QStringLiteral("--prompt"), QStringLiteral("fais")});
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.texte, u8("pondre_agent ne sait lancer qu'un CLI headless (claude) pour l'instant."));

    s = ctl({QStringLiteral("pondre_agent"), QStringLiteral("--cli"), QStringLiteral("claude"),
             QStringLiteral("--prompt"), u8("écris done"), QStringLiteral("--verify"), QStringLiteral("test -f done")});
    ASSERT_EQ(s.code, 0) << s.texte.toStdString();
    EXPECT_EQ(s.texte, u8("Tâche Merlin lancée."));

    ASSERT_TRUE(wxtest::attendre(
        [&] { return taches().at(0).toObject().value(QStringLiteral("statut")).toString() == u"done"; }, 30000))
        << QJsonDocument(taches()).toJson().toStdString();
    const QJsonObject tache = taches().at(0).toObject();
    EXPECT_EQ(tache.value(QStringLiteral("nom")).toString(), QStringLiteral("Merlin"));
    EXPECT_DOUBLE_EQ(tache.value(QStringLiteral("cout_usd")).toDouble(), 0.12);
    EXPECT_EQ(tache.value(QStringLiteral("session")).toString(), QStringLiteral("5e55104a-0000-4000-8000-000000000001"));
    EXPECT_EQ(tache.value(QStringLiteral("dernier")).toString(), u8("Fait : écris done"));
    EXPECT_EQ(tache.value(QStringLiteral("verify")).toString(), QStringLiteral("test -f done"));
    EXPECT_TRUE(QFile::exists(maison + QStringLiteral("/done")));

    const QStringList argv = argvDeClaude();
    ASSERT_EQ(argv.size(), 9) << argv.join(u' ').toStdString();
    EXPECT_EQ(argv.mid(0, 8), (QStringList{"-p", "--output-format", "stream-json", "--verbose", "--setting-sources", "",
                                            "--strict-mcp-config", "--settings"}));
    EXPECT_TRUE(argv.at(8).startsWith(maison + QStringLiteral("/.local/share/Wexmoor/"))) << argv.at(8).toStdString();
}
