// Orders typed to the real cockpit through `harlunectl commande`, started off screen on a
// throw-away home with fake agent tools in a tmux of the test's own: the grammar reads them,
// the executor opens and closes agent terminals, the strokes are traced on standard error.
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CommandesBoutEnBout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        maison = racine.path() + QStringLiteral("/atelier");
        journal = racine.path() + QStringLiteral("/journal");
        tmuxDir = racine.path() + QStringLiteral("/tmux");
        for (const QString &d : {maison + QStringLiteral("/.local/bin"), journal, tmuxDir})
            ASSERT_TRUE(QDir().mkpath(d));
        for (const char *outil : {"claude", "codex", "gemini"}) {
            const QString chemin = maison + QStringLiteral("/.local/bin/") + QLatin1StringView(outil);
            ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("terminals/faux-agent.py")), chemin));
            QFile::setPermissions(chemin, QFile::permissions(chemin) | QFileDevice::ExeOwner);
        }
        env = QProcessEnvironment::systemEnvironment();
        for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX",
                                "TMUX_PANE", "WX_SUPPORT_DIR", "HARLUNE_CONTROL_URL", "HARLUNE_CONTROL_TOKEN",
                                "HARLUNE_NODE_ID", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(nom));
        env.insert(QStringLiteral("HOME"), maison);
        env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
        env.insert(QStringLiteral("TMUX_TMPDIR"), tmuxDir);
        env.insert(QStringLiteral("FAUX_AGENT_JOURNAL"), journal);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        env.insert(QStringLiteral("WX_LIVREUR_FAST"), QStringLiteral("1"));
        env.insert(QStringLiteral("WX_TRACE_FX"), QStringLiteral("1"));
        env.insert(QStringLiteral("HARLUNE_MCP_BIN"), wxtest::builtProgram(QStringLiteral("harlune-mcp")));
        env.insert(QStringLiteral("HARLUNECTL_BIN"), wxtest::builtProgram(QStringLiteral("harlunectl")));
    }

    void TearDown() override
    {
        if (cockpit.state() != QProcess::NotRunning) {
            cockpit.terminate();
            cockpit.waitForFinished(20000);
        }
        tmux({QStringLiteral("kill-server")});
    }

    void demarrer()
    {
        cockpit.setProcessEnvironment(env);
        cockpit.setWorkingDirectory(maison);
        cockpit.setStandardErrorFile(erreurs());
        cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(cockpit.waitForStarted());
        const QString endpoint = maison + QStringLiteral("/.local/share/Harlune/porte-commande.json");
        ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(endpoint); }, 30000));
    }

    QString erreurs() const { return racine.path() + QStringLiteral("/cockpit.err"); }
    QString traces() const
    {
        QFile f(erreurs());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lignes;
        for (const QString &l : QString::fromUtf8(f.readAll()).split(u'\n'))
            if (l.startsWith(QStringLiteral("[FX] ")))
                lignes << l;
        return lignes.join(u'\n');
    }

    QString ctl(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(maison);
        p.start(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments);
        p.waitForFinished(90000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    QStringList appels()
    {
        QStringList noms;
        const QJsonObject etat = QJsonDocument::fromJson(ctl({QStringLiteral("etat"), QStringLiteral("--json")}).toUtf8())
                                     .object()
                                     .value(QStringLiteral("data"))
                                     .toObject();
        for (const QJsonValue &t : etat.value(QStringLiteral("agents")).toArray())
            noms << t.toObject().value(QStringLiteral("nom")).toString();
        return noms;
    }

    QString tmux(const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("tmux"), arguments);
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir racine;
    QString maison, journal, tmuxDir;
    QProcessEnvironment env;
    QProcess cockpit;
};

} // namespace

TEST_F(CommandesBoutEnBout, OrdersOpenAndCloseAgentTerminalsInTmux)
{
    demarrer();

    // One agent, with its call sign and a stroke from the console bar.
    ctl({QStringLiteral("commande"), QStringLiteral("ouvre un terminal claude")});
    ASSERT_TRUE(wxtest::attendre([&] { return tmux({QStringLiteral("ls")}).contains(QStringLiteral("harlune-claude")); }, 20000));
    ASSERT_TRUE(wxtest::attendre([&] { return appels() == QStringList{"Merlin"}; }, 20000)) << appels().join(',').toStdString();
    EXPECT_TRUE(wxtest::attendre(
        [&] { return traces().contains("[FX] emettre cible=term.1 source=barreCommande inverse=false delai=0.0"); }, 5000))
        << traces().toStdString();

    // Three in one phrase, in order, their strokes staggered.
    ctl({QStringLiteral("commande"), QStringLiteral("ouvre claude, codex et gemini")});
    ASSERT_TRUE(wxtest::attendre([&] { return appels().size() == 4; }, 20000)) << appels().join(',').toStdString();
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const QString t = traces();
            return t.contains("delai=0.0\n[FX] emettre cible=term.3 source=barreCommande inverse=false delai=0.08\n"
                              "[FX] emettre cible=term.4 source=barreCommande inverse=false delai=0.16");
        },
        5000))
        << traces().toStdString();
    // At most three agents start at once: the last one's session comes when one is ready.
    for (const char *session : {"harlune-codex", "harlune-gemini", "harlune-claude-2"})
        EXPECT_TRUE(wxtest::attendre(
            [&] { return tmux({QStringLiteral("ls")}).contains(QLatin1StringView(session)); }, 30000))
            << session << "\n" << tmux({QStringLiteral("ls")}).toStdString();

    // Closed by its call sign: its tmux session ends; an unknown name closes nothing.
    ctl({QStringLiteral("commande"), QStringLiteral("ferme le terminal de Merlin")});
    ASSERT_TRUE(wxtest::attendre([&] { return !appels().contains(QStringLiteral("Merlin")); }, 20000));
    EXPECT_TRUE(wxtest::attendre(
        [&] {
            const QString ls = tmux({QStringLiteral("ls")});
            return !ls.contains(QRegularExpression(QStringLiteral("^harlune-claude:"), QRegularExpression::MultilineOption));
        },
        20000))
        << tmux({QStringLiteral("ls")}).toStdString();
    ctl({QStringLiteral("commande"), QStringLiteral("ferme le terminal de Personne")});
    EXPECT_EQ(appels().size(), 3);
}
