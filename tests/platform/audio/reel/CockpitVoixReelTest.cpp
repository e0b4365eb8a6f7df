// The built cockpit on an X server and a PulseAudio server of the test's own: the voice key is
// held with xdotool while an English order plays into the microphone.

#include "support/Attente.h"
#include "support/PulsePrive.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QList<QJsonObject> journalVoix(const QString &dossier)
{
    QFile f(dossier + QStringLiteral("/voix-locale.jsonl"));
    QList<QJsonObject> lignes;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty())
                lignes << QJsonDocument::fromJson(l).object();
    return lignes;
}

} // namespace

TEST(CockpitVoixReel, AHeldVoiceKeyAndASpokenOrderSubmitOneRequest)
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    const QString tmux = QStandardPaths::findExecutable("tmux");
    if (xvfb.isEmpty() || xdotool.isEmpty() || tmux.isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool and tmux are installed by scripts/install-deps";
    wxtest::PulsePrive pulse;
    ASSERT_TRUE(pulse.demarrer()) << pulse.erreur().toStdString();
    QTemporaryDir maison(QDir::tempPath() + "/wx-maison-XXXXXX");
    const auto sansSpeechd = qScopeGuard([&] { wxtest::arreterSpeechdSous(maison.path()); });
    QTemporaryDir serveurs(QDir::tempPath() + "/wx-tmux-XXXXXX"), etat, sons;
    ASSERT_TRUE(maison.isValid() && serveurs.isValid() && etat.isValid() && sons.isValid());
    const QString ordre = wxtest::phraseWav(sons.path(), "ordre", "en-us+klatt", "open a terminal");
    ASSERT_FALSE(ordre.isEmpty());

    QProcessEnvironment env = pulse.environnement();
    for (const char *nom : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMUX", "TMUX_PANE"})
        env.remove(QString::fromLatin1(nom));
    env.insert("HOME", maison.path());
    env.insert("TMUX_TMPDIR", serveurs.path());
    env.insert("WX_SUPPORT_DIR", etat.path());
    env.insert("LANGUAGE", "en_US");
    env.insert("LANG", "en_US.UTF-8");
    const auto finTmux = qScopeGuard([&] {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(tmux, {"kill-server"});
        p.waitForFinished(5000);
    });

    QProcess serveurX;
    const QString affichage = wxtest::demarrerXvfb(serveurX, xvfb, "1440x900x24");
    ASSERT_FALSE(affichage.isEmpty());
    env.insert("DISPLAY", affichage);
    env.insert("QT_QPA_PLATFORM", "xcb");

    QProcess cockpit;
    cockpit.setProcessEnvironment(env);
    cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cockpit.start(wxtest::builtProgram("wexmoor"), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    const QString endpoint = maison.filePath(".local/share/Harlune/porte-commande.json");
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(endpoint); }, 30000));
    QTest::qWait(1500);

    const auto xdo = [&](const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(xdotool, args);
        p.waitForFinished(10000);
    };
    xdo({"keydown", "Alt_R"});
    ASSERT_TRUE(wxtest::attendre(
        [&] {
            for (const QJsonObject &l : journalVoix(etat.path()))
                if (l.value("evt").toString() == "session")
                    return true;
            return false;
        },
        10000));
    ASSERT_TRUE(pulse.direDansMicro(ordre));
    QTest::qWait(1500);
    xdo({"keyup", "Alt_R"});

    ASSERT_TRUE(wxtest::attendre(
        [&] {
            for (const QJsonObject &l : journalVoix(etat.path()))
                if (l.value("evt").toString() == "fin")
                    return true;
            return false;
        },
        10000));
    int fins = 0, caracteres = 0;
    for (const QJsonObject &l : journalVoix(etat.path()))
        if (l.value("evt").toString() == "fin") {
            ++fins;
            caracteres = l.value("caracteres").toInt();
        }
    EXPECT_EQ(fins, 1);
    EXPECT_GT(caracteres, 0);
    // The journal holds transcripts: its owner alone reads it.
    EXPECT_EQ(QFile::permissions(etat.path() + "/voix-locale.jsonl") & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions{});

    cockpit.terminate();
    EXPECT_TRUE(cockpit.waitForFinished(20000));
    EXPECT_EQ(cockpit.exitCode(), 0);
    // The spoken request is in the saved history.
    QFile session(etat.path() + "/session.json");
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    EXPECT_TRUE(session.readAll().contains("terminal"));
    serveurX.terminate();
    serveurX.waitForFinished(10000);
}
