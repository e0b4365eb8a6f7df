#include "terminals/InstalleurCLI.h"

#include "kit/agents/AgentCLI.h"
#include "support/EnFrancais.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

namespace {

int sh(const QString &script, QByteArray *sortie = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    p.waitForFinished(10000);
    if (sortie)
        *sortie = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(InstalleurCLI, ThirteenRecipesEachLookingForItsOwnTool)
{
    EXPECT_EQ(InstalleurCLI::tous().size(), 13);
    QSet<QString> ids;
    for (const InstalleurCLI &r : InstalleurCLI::tous()) {
        EXPECT_EQ(r.binaire, r.cliId);
        EXPECT_TRUE(r.url.startsWith(QStringLiteral("https://"))) << r.url.toStdString();
        EXPECT_FALSE(r.commandeLocale.contains(QStringLiteral("| sh")) || r.commandeLocale.contains(QStringLiteral("| bash")))
            << "never a download piped into a shell: " << r.commandeLocale.toStdString();
        ids.insert(r.cliId);
    }
    EXPECT_EQ(ids.size(), 13);
    EXPECT_EQ(InstalleurCLI::pour(AgentCLI::kiro())->cliId, QStringLiteral("kiro-cli"));
    EXPECT_EQ(InstalleurCLI::pour(AgentCLI::crush())->commandeLocale, QStringLiteral("npm install -g @charmland/crush"));
    EXPECT_FALSE(InstalleurCLI::pour(AgentCLI::grok()));
}

TEST(InstalleurCLI, ADownloadRunsOnlyWhenWholeAndOnlyOverHttps)
{
    QTemporaryDir d;
    const QString script = d.filePath("piege.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("touch '" + d.filePath("execute").toUtf8() + "'\n");
    f.close();
    QTemporaryDir temporaires;
    const QString ici = QStringLiteral("TMPDIR='") + temporaires.path() + QStringLiteral("'; export TMPDIR; ");
    for (const QString &url : {QStringLiteral("file://") + script, QStringLiteral("http://127.0.0.1:9/x.sh")}) {
        EXPECT_NE(sh(ici + InstalleurCLI::telechargerPuisLancer(url, QStringLiteral("sh"))), 0) << url.toStdString();
        EXPECT_FALSE(QFile::exists(d.filePath("execute"))) << url.toStdString();
    }
    EXPECT_TRUE(QDir(temporaires.path()).isEmpty()) << "the download's file is removed";
}

TEST(InstalleurCLI, ProbeAndRemoteCommandAreWhatTheHostsShellRuns)
{
    const InstalleurCLI hermes = *InstalleurCLI::pour(AgentCLI::hermes());
    EXPECT_EQ(hermes.commandeSonde(),
              QStringLiteral("sh -c 'PATH=\"$PATH:$HOME/.local/bin:/opt/homebrew/bin:/usr/local/bin\" command -v "
                             "'\\''hermes'\\'' >/dev/null 2>&1 && echo HARLUNE_PRESENT || echo HARLUNE_ABSENT'"));
    QByteArray sortie;
    EXPECT_EQ(sh(hermes.commandeSonde(), &sortie), 0);
    EXPECT_EQ(sortie, "HARLUNE_ABSENT\n");

    // A stand-in install run as the host would: the setup, then the agent with its words intact.
    QTemporaryDir d;
    InstalleurCLI essai = hermes;
    essai.commandeLocale = QStringLiteral("true");
    essai.setup = QStringLiteral("echo configuration");
    AgentCLI outil = AgentCLI::hermes();
    outil.id = QStringLiteral("printf");
    outil.arguments = {QStringLiteral("[%s]"), QStringLiteral("deux mots"), QStringLiteral("l'apostrophe")};
    const QString commande = essai.commandeInstallation(outil, QStringLiteral("harlune-hermes"));
    ASSERT_TRUE(commande.startsWith(QStringLiteral("exec tmux new -A -s 'harlune-hermes' 'sh -c ")));
    // Unwrapped from tmux: what sh -c is given.
    const qsizetype debut = commande.indexOf(QStringLiteral(" 'sh -c ")) + 1;
    QByteArray dehors;
    ASSERT_EQ(sh(QStringLiteral("printf %s ") + commande.mid(debut), &dehors), 0);
    EXPECT_EQ(sh(QString::fromUtf8(dehors), &sortie), 0);
    EXPECT_EQ(sortie, "configuration\n[deux mots][l'apostrophe]");

    essai.commandeLocale = QStringLiteral("false");
    const QString echec = essai.commandeInstallation(outil, QStringLiteral("harlune-hermes"));
    ASSERT_EQ(sh(QStringLiteral("printf %s ") + echec.mid(debut), &dehors), 0);
    EXPECT_EQ(sh(QString::fromUtf8(dehors).replace(QStringLiteral("exec sh"), QStringLiteral("exit 7")), &sortie), 7);
    EXPECT_EQ(sortie, "\nInstallation interrompue — la fenêtre reste ouverte\n");
}

TEST(InstalleurCLI, LocalInstallEndsOnAShellInTheHomeFolder)
{
    const InstalleurCLI hermes = *InstalleurCLI::pour(AgentCLI::hermes());
    const QMap<QString, QString> base{{QStringLiteral("PATH"), QStringLiteral("/usr/bin")}};
    const ConfigTerminal c = hermes.configLocale(base, QStringLiteral("/home/moi"));
    EXPECT_EQ(c.binaire, QStringLiteral("/bin/sh"));
    EXPECT_EQ(c.cwd, QStringLiteral("/home/moi"));
    EXPECT_EQ(c.arguments.value(1), hermes.commandeLocale + QStringLiteral("; hermes setup; echo; echo Installation "
                                                                             "terminée — fermez cette fenêtre ou tapez exit; exec /bin/sh"));
    EXPECT_TRUE(c.env.value(QStringLiteral("PATH"))
                    .startsWith(QStringLiteral("/home/moi/.local/bin:/opt/homebrew/bin:/usr/local/bin:/usr/bin")));
    InstalleurCLI vide = hermes;
    vide.commandeLocale = QStringLiteral("   ");
    EXPECT_EQ(vide.configLocale(base, QStringLiteral("/h")).arguments.value(1),
              QStringLiteral("echo; echo Installation terminée — fermez cette fenêtre ou tapez exit; exec /bin/sh"));
}

TEST(InstalleurCLI, ConsentTextsSayWhatWillHappen)
{
    const wxtest::EnFrancais fr;
    const InstalleurCLI hermes = *InstalleurCLI::pour(AgentCLI::hermes());
    EXPECT_EQ(hermes.corpsFeuVert(AgentCLI::hermes(), QStringLiteral("banc")),
              QStringLiteral("Hermes Agent n'est pas installé sur banc.\n\nHarlune peut lancer le script officiel "
                             "d'installation (") +
                  hermes.domaine +
                  QStringLiteral(") dans une fenêtre de terminal, sous vos yeux.\n\nL'assistant de configuration "
                                 "suivra dans la même fenêtre, puis l'agent démarrera."));
    const InstalleurCLI claude = *InstalleurCLI::pour(AgentCLI::claude());
    EXPECT_TRUE(claude.corpsFeuVert(AgentCLI::claude(), "banc").endsWith("L'agent démarrera ensuite dans la même fenêtre."));
    EXPECT_TRUE(claude.corpsFeuVertLocal(AgentCLI::claude())
                    .endsWith("La fenêtre restera ouverte pour vous montrer le résultat."));
}

} // namespace
