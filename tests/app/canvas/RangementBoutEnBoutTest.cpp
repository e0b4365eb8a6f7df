#include "kit/door/PorteControle.h"
#include "support/Attente.h"
#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The real cockpit on an X server of its own: Ctrl+L tidies the canvas, the layout trace and
// the performance trace each say so once, and the door lists the scenes of the session file.
TEST(RangementBoutEnBout, CtrlLTidiesTheRealCockpit)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are installed by scripts/install-deps";

    QTemporaryDir etat;
    ASSERT_TRUE(etat.isValid());
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("session/deux-scenes.json")),
                            etat.filePath(QStringLiteral("session.json"))));
    QFile::remove(PorteControle::cheminEndpoint());

    // The server picks a free display and writes its number on standard output.
    QProcess serveur;
    const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, QStringLiteral("1600x1000x24"));
    ASSERT_FALSE(affichage.isEmpty());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), affichage);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat.path());
    env.insert(QStringLiteral("OV_LAYOUT_DEBUG"), QStringLiteral("1"));
    env.insert(QStringLiteral("WX_PERF"), QStringLiteral("1"));
    QProcess cockpit;
    cockpit.setProcessEnvironment(env);
    cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    QByteArray erreurs;
    const auto lignesPerf = [&](const QByteArray &raison) {
        erreurs += cockpit.readAllStandardError();
        int n = 0;
        for (const QByteArray &ligne : erreurs.split('\n'))
            if (ligne.contains(R"("e":"layout.choreograph")") && ligne.contains(R"("reason":")" + raison + '"'))
                ++n;
        return n;
    };
    const QString trace = etat.filePath(QStringLiteral("ov_layout_debug.txt"));
    const QByteArray rangement = "choreograph reason=tidy-clavier ";
    ASSERT_TRUE(wxtest::attendre([] { return PorteControle::lireEndpoint().has_value(); }, 20000))
        << erreurs.constData();
    ASSERT_TRUE(lire(trace).contains("choreograph reason=apply-layout "));
    EXPECT_FALSE(lire(trace).contains(rangement));

    QProcess touches;
    touches.setProcessEnvironment(env);
    touches.start(xdotool, {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--name"), QStringLiteral("Harlune"), QStringLiteral("windowfocus"),
                            QStringLiteral("--sync"), QStringLiteral("key"), QStringLiteral("ctrl+l")});
    ASSERT_TRUE(touches.waitForFinished(20000));
    ASSERT_TRUE(wxtest::attendre([&] { return lire(trace).contains(rangement); }, 20000))
        << touches.readAllStandardError().constData();
    ASSERT_TRUE(wxtest::attendre([&] { return lignesPerf("tidy-clavier") == 1; }, 5000)) << erreurs.constData();

    const QByteArray contenu = lire(trace);
    EXPECT_EQ(contenu.count(rangement), 1);
    EXPECT_TRUE(contenu.contains("\n\nchoreograph reason=tidy-clavier W=")) << "each block after an empty line";
    struct stat infos {};
    ASSERT_EQ(::stat(QFile::encodeName(trace).constData(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0600u);

    QProcess ctl;
    ctl.start(wxtest::builtProgram(QStringLiteral("harlunectl")), {QStringLiteral("etat"), QStringLiteral("--json")});
    ASSERT_TRUE(ctl.waitForFinished(20000));
    EXPECT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().constData();
    const QJsonObject donnees = QJsonDocument::fromJson(ctl.readAllStandardOutput()).object()["data"].toObject();
    EXPECT_EQ(donnees["scene"].toString(), QStringLiteral("nas · api"));
    EXPECT_EQ(donnees["autres_scenes"].toArray(), QJsonArray{QStringLiteral("Scène principale")});

    cockpit.terminate();
    EXPECT_TRUE(cockpit.waitForFinished(20000));
    serveur.terminate();
    serveur.waitForFinished(20000);
}

} // namespace
