// harlunectl hands work to headless claude runs of the real cockpit, started off screen in a
// throw-away home that is itself a git repository; a fake claude speaks stream-JSON.
#include "support/Attente.h"
#include "support/CockpitHorsEcran.h"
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

using wxtest::u8;

class PondreBoutEnBout : public wxtest::CockpitHorsEcran {
protected:
    void SetUp() override
    {
        CockpitHorsEcran::SetUp();
        installerAgents({"claude"}, QStringLiteral("headless/faux-claude.py"));
        journal = racine.path() + QStringLiteral("/claude.jsonl");
        env.insert(QStringLiteral("FAUX_CLAUDE_JOURNAL"), journal);
        // The tasks' folder is the last one a terminal opened in: the home, a git repository.
        QProcess git;
        git.setProcessEnvironment(env);
        git.setWorkingDirectory(maison);
        git.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")});
        ASSERT_TRUE(git.waitForFinished(10000) && git.exitCode() == 0);
    }

    Sortie ctl(const QStringList &arguments) { return appel(arguments, 60000); }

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
