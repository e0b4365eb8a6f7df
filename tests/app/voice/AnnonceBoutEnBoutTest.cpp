// The built cockpit under Xvfb announces aloud that an agent has finished. The agent is the fake
// `claude`; its status hooks are the commands the cockpit wrote into its settings file, run as
// claude runs them. What the system voice says is recorded by speech-dispatcher itself: the
// test's home gives it an output module that writes each line to a file instead of speaking.

#include "support/Attente.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AnnonceBoutEnBout : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        tmux = QStandardPaths::findExecutable(QStringLiteral("tmux"));
        if (xvfb.isEmpty() || xdotool.isEmpty() || tmux.isEmpty())
            GTEST_SKIP() << "Xvfb, xdotool and tmux are installed by scripts/install-deps";
        if (!QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_generic")))
            GTEST_SKIP() << "speech-dispatcher is installed by scripts/install-deps";
        ASSERT_TRUE(maison.isValid() && serveurs.isValid() && etat.isValid() && journal.isValid());
        const QString bin = maison.filePath(QStringLiteral(".local/bin"));
        QDir().mkpath(bin);
        ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("terminals/faux-agent.py")), bin + "/claude"));
        QFile::setPermissions(bin + "/claude", QFile::permissions(bin + "/claude") | QFileDevice::ExeOwner);
        // Under the home, so that the daemon started there is found and ended afterwards.
        const QString execution = maison.filePath(QStringLiteral("execution"));
        QDir().mkpath(execution);
        QFile::setPermissions(execution, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        dit = maison.filePath(QStringLiteral("dit.txt"));
        const QString config = maison.filePath(QStringLiteral(".config/speech-dispatcher"));
        wxtest::ecrireFichier(config + "/speechd.conf",
                              "AddModule \"enregistreur\" \"sd_generic\" \"enregistreur.conf\"\n"
                              "DefaultModule enregistreur\n"
                              "LanguageDefaultModule \"fr\" \"enregistreur\"\n"
                              "LanguageDefaultModule \"en\" \"enregistreur\"\n"
                              // The module opens a sound output it never uses.
                              "AudioOutputMethod \"alsa\"\n"
                              "AudioALSADevice \"null\"\n");
        wxtest::ecrireFichier(config + "/modules/enregistreur.conf",
                              "GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + dit.toUtf8() + "\"\n"
                              "GenericLanguage \"fr\" \"fr\" \"utf-8\"\n"
                              "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
                              "AddVoice \"fr\" \"MALE1\" \"fr\"\n"
                              "AddVoice \"en\" \"MALE1\" \"en\"\n");

        env = QProcessEnvironment::systemEnvironment();
        for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX", "TMUX_PANE"})
            env.remove(QString::fromLatin1(nom));
        env.insert("HOME", maison.path());
        env.insert("XDG_RUNTIME_DIR", execution);
        // French through LANGUAGE: with a locale the machine lacks, the speech client never
        // starts its daemon.
        env.insert("LANGUAGE", "fr");
        env.insert("LANG", "C.UTF-8");
        env.insert("PATH", bin + u':' + env.value("PATH"));
        env.insert("TMUX_TMPDIR", serveurs.path());
        env.insert("FAUX_AGENT_JOURNAL", journal.path());
        env.insert("WX_SUPPORT_DIR", etat.path());
        affichage = wxtest::demarrerXvfb(serveur, xvfb, QStringLiteral("1440x900x24"));
        ASSERT_FALSE(affichage.isEmpty());
        env.insert("DISPLAY", affichage);
        env.insert("QT_QPA_PLATFORM", "xcb");

        cockpit.setProcessEnvironment(env);
        cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
        ASSERT_TRUE(cockpit.waitForStarted());
        ASSERT_TRUE(wxtest::attendre(
            [&] { return QFile::exists(maison.filePath(".local/share/Harlune/porte-commande.json")); }, 30000));
        harlunectl({QStringLiteral("commande"), QStringLiteral("remets les fenêtres")});
    }
    void TearDown() override
    {
        if (cockpit.state() != QProcess::NotRunning) {
            cockpit.terminate();
            EXPECT_TRUE(cockpit.waitForFinished(20000));
        }
        if (!tmux.isEmpty())
            lancer(tmux, {QStringLiteral("kill-server")});
        wxtest::arreterSpeechdSous(maison.path());
        if (serveur.state() != QProcess::NotRunning) {
            serveur.terminate();
            serveur.waitForFinished(20000);
        }
    }

    QString lancer(const QString &programme, const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(programme, arguments);
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString harlunectl(const QStringList &arguments)
    {
        return lancer(wxtest::builtProgram(QStringLiteral("harlunectl")), arguments).trimmed();
    }
    // The status hook the cockpit set for one of claude's events, run as claude runs it.
    bool crochet(const QJsonObject &reglages, const QString &evenement)
    {
        const QString commande = reglages.value("hooks").toObject().value(evenement).toArray().at(0).toObject()
                                     .value("hooks").toArray().at(0).toObject().value("command").toString();
        if (commande.isEmpty())
            return false;
        QProcess sh;
        sh.setProcessEnvironment(env);
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commande});
        return sh.waitForFinished(10000) && sh.exitCode() == 0;
    }
    // The lines the system voice said about an agent finishing.
    QStringList finsDites() const
    {
        return QString::fromUtf8(wxtest::lireFichier(dit)).split(u'\n', Qt::SkipEmptyParts).filter(QStringLiteral(" a fini"));
    }

    QString xvfb, xdotool, tmux, affichage, dit;
    QTemporaryDir maison{QDir::tempPath() + QStringLiteral("/wx-maison-XXXXXX")};
    QTemporaryDir serveurs{QDir::tempPath() + QStringLiteral("/wx-tmux-XXXXXX")};
    QTemporaryDir etat, journal;
    QProcessEnvironment env;
    QProcess serveur, cockpit;
};

TEST_F(AnnonceBoutEnBout, AnAgentThatFinishesIsAnnouncedAloudOnce)
{
    lancer(xdotool, {"search", "--sync", "--onlyvisible", "--name", "Harlune", "windowfocus", "--sync", "key", "ctrl+t"});
    QString session, premier;
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            session = lancer(tmux, {"ls", "-F", "#S"}).trimmed();
            const QStringList f = QDir(journal.path()).entryList({"*.jsonl"}, QDir::Files);
            premier = f.isEmpty() ? QString() : journal.filePath(f.first());
            return !session.isEmpty() && !premier.isEmpty();
        },
        20000));
    // The agent's first line holds the arguments the cockpit started it with.
    const QJsonArray argv =
        QJsonDocument::fromJson(wxtest::lireFichier(premier).split('\n').first()).object().value("argv").toArray();
    QString fichierReglages;
    for (qsizetype i = 0; i + 1 < argv.size(); ++i)
        if (argv.at(i).toString() == "--settings")
            fichierReglages = argv.at(i + 1).toString();
    ASSERT_FALSE(fichierReglages.isEmpty()) << QJsonDocument(argv).toJson().toStdString();
    const QJsonObject reglages = QJsonDocument::fromJson(wxtest::lireFichier(fichierReglages)).object();

    // The user's prompt starts the work, the agent writes for a while, then stops.
    ASSERT_TRUE(crochet(reglages, "UserPromptSubmit"));
    lancer(tmux, {"send-keys", "-t", session, "travaille", "Enter"});
    ASSERT_TRUE(wxtest::attendre([&] { return harlunectl({"etat"}).contains("travaille"); }, 15000))
        << harlunectl({"etat"}).toStdString();
    // The announcements sample the agents every 2 s and nothing outside shows a sample: the
    // agent works long enough for two of them to see it.
    QTest::qWait(4500);
    EXPECT_TRUE(finsDites().isEmpty()) << finsDites().join(" | ").toStdString();
    ASSERT_TRUE(crochet(reglages, "Stop"));
    lancer(tmux, {"send-keys", "-t", session, "fini", "Enter"});

    // Settled (3 s of an exact status) and quiet (2 s), then said once by the system voice.
    const bool dite = wxtest::attendre([&] { return !finsDites().isEmpty(); }, 30000);
    QProcess capture;
    capture.setProcessEnvironment(env);
    const QString artefacts = wxtest::buildDir() + QStringLiteral("/artefacts");
    QDir().mkpath(artefacts);
    capture.start(wxtest::builtProgram(QStringLiteral("capture-ecran")), {artefacts + "/annonce-agent-fini.png"});
    capture.waitForFinished(20000);
    ASSERT_TRUE(dite) << harlunectl({"etat"}).toStdString();
    const QStringList fins = finsDites();
    ASSERT_EQ(fins.size(), 1) << fins.join(" | ").toStdString();
    const QString nom = fins.first().section(u' ', 0, 0);
    EXPECT_TRUE(fins.first().startsWith(nom + " a fini")) << fins.first().toStdString();
    EXPECT_TRUE(harlunectl({"etat"}).contains(nom + " au repos")) << harlunectl({"etat"}).toStdString();
}

} // namespace
