#include "platform/CanalInstance.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The real cockpit, off screen: it restores the session it finds, and SIGTERM saves it
// (owner-only, compact) and ends the process with status 0, keeping the unreadable original.
TEST(CockpitSigterm, RestoresThenSavesTheSessionAndExitsZero)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("session.json"));
    ASSERT_TRUE(QFile::copy(wxtest::fixture(QStringLiteral("session/une-ligne-illisible.json")), chemin));

    QProcess cockpit;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), dossier.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    cockpit.setProcessEnvironment(env);
    cockpit.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    cockpit.start(wxtest::builtProgram(QStringLiteral("wexmoor")), {});
    ASSERT_TRUE(cockpit.waitForStarted());
    // The instance channel opens once the state is built.
    ASSERT_TRUE(wxtest::attendre([&] { return QFile::exists(CanalInstance::cheminSocket(dossier.path())); }, 20000));

    cockpit.terminate();
    ASSERT_TRUE(cockpit.waitForFinished(20000));
    EXPECT_EQ(cockpit.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cockpit.exitCode(), 0);

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
    QFile session(chemin);
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    const QByteArray octets = session.readAll();
    EXPECT_FALSE(octets.contains('\n'));
    for (const char *attendu : {"Mission lancée", "Cerveau en pause", "acheter du café", "le chef"})
        EXPECT_TRUE(octets.contains(attendu)) << attendu;
    const QStringList gardes = QDir(dossier.path()).entryList({QStringLiteral("session.json.illisible-*")});
    EXPECT_EQ(gardes.size(), 1);
}
