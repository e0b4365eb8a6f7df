// The single-instance rule with real processes of the built program.
#include "platform/CanalInstance.h"
#include "platform/InstanceLock.h"
#include "shell/AppDelegate.h"
#include "shell/Demarrage.h"
#include "support/Attente.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::unique_ptr<QProcess> lancer(const QString &etat, const QStringList &arguments = {})
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WX_SUPPORT_DIR"), etat);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(wxtest::builtProgram(QStringLiteral("wexmoor")), arguments);
    return p;
}

void arreter(QProcess &p)
{
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace

TEST(Demarrage, aSecondLaunchOnTheSameStateStepsAsideAndNamesTheHolder)
{
    ASSERT_FALSE(wxtest::builtProgram(QStringLiteral("wexmoor")).isEmpty());
    QTemporaryDir racine;
    const QString etat = racine.filePath(QStringLiteral("etat"));

    auto premier = lancer(etat);
    ASSERT_TRUE(premier->waitForStarted(5000));
    // Listening means the lock is held and the pid written.
    ASSERT_TRUE(wxtest::attendre([&] { return QFileInfo::exists(CanalInstance::cheminSocket(etat)); }, 10000));
    EXPECT_EQ(InstanceLock::holderPID(etat), std::optional<qint32>(qint32(premier->processId())));
    EXPECT_EQ(QFileInfo(etat + QStringLiteral("/.lock")).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

    auto second = lancer(etat);
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardError(), Demarrage::messageRefus(etat, qint32(premier->processId())));
    EXPECT_EQ(premier->state(), QProcess::Running);
    EXPECT_EQ(InstanceLock::holderPID(etat), std::optional<qint32>(qint32(premier->processId())));
    arreter(*premier);
}

TEST(Demarrage, theRefusalMessageSaysWhoHoldsTheState)
{
    EXPECT_EQ(Demarrage::messageRefus(QStringLiteral("/e"), 12),
              QByteArray("Harlune : l'état « /e » est déjà détenu par pid 12.\n"
                         "Je m'efface et j'active l'instance en place.\n"
                         "Pour faire tourner un SECOND build en parallèle, donne-lui son propre état :\n"
                         "  WX_SUPPORT_DIR=~/.local/share/Wexmoor-dev ./build/bin/wexmoor\n"));
    EXPECT_TRUE(Demarrage::messageRefus(QStringLiteral("/e"), std::nullopt).contains("détenu par un autre process.\n"));
}

TEST(Demarrage, theRunningInstanceComesForwardAndReceivesTheLinkOfARefusedLaunch)
{
    QTemporaryDir etat;
    // This test process is the running instance: it holds the lock and shows the window.
    auto verrou = InstanceLock::acquire(etat.path());
    ASSERT_TRUE(std::holds_alternative<InstanceLock::Acquired>(verrou));
    CanalInstance canal;
    ASSERT_TRUE(canal.ecouter(etat.path()));
    AppDelegate delegue;
    delegue.applicationWillFinishLaunching(&canal);
    delegue.applicationDidFinishLaunching();
    ASSERT_NE(delegue.window(), nullptr);
    QSignalSpy liens(&delegue, &AppDelegate::lienRecu);
    QSignalSpy activations(&delegue, &AppDelegate::activationFaite);
    QList<QUrl> recus;
    delegue.setGestionnaireURL([&](const QUrl &u) { recus << u; });

    const QString lien = QStringLiteral("wexmoor://oauth/callback?code=abc&state=42");
    auto second = lancer(etat.path(), {lien, QStringLiteral("pas-un-lien")});
    ASSERT_TRUE(wxtest::attendre([&] { return liens.count() == 1; }, 10000));
    EXPECT_EQ(activations.count(), 1);
    EXPECT_EQ(recus, QList<QUrl>{QUrl(lien)});
    ASSERT_TRUE(wxtest::attendre([&] { return second->state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardError().contains("pid " + QByteArray::number(::getpid()) + "."));
}

// The race a second start can lose: the holder has the lock but has not written its pid nor
// opened its channel yet. The loser waits for both, names the holder and hands its link over.
TEST(Demarrage, aStartLosingToAHolderStillStartingNamesItAndHandsItsLinkOver)
{
    QTemporaryDir etat;
    // This test process plays the holder, caught right after taking the lock.
    const int fd = ::open(QFile::encodeName(etat.filePath(QStringLiteral(".lock"))).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    const QString lien = QStringLiteral("wexmoor://oauth/callback?code=lent");
    auto second = lancer(etat.path(), {lien});
    ASSERT_TRUE(second->waitForStarted(5000));
    // The loser is now reading an empty lock file and finding no channel.
    QTest::qWait(300);
    const QByteArray pid = QByteArray::number(::getpid()) + '\n';
    ASSERT_EQ(::pwrite(fd, pid.constData(), size_t(pid.size()), 0), pid.size());
    QTest::qWait(300);
    CanalInstance canal;
    QSignalSpy activations(&canal, &CanalInstance::activationDemandee);
    QSignalSpy liens(&canal, &CanalInstance::urlRecue);
    ASSERT_TRUE(canal.ecouter(etat.path()));

    ASSERT_TRUE(wxtest::attendre([&] { return liens.count() == 1; }, 15000));
    EXPECT_EQ(activations.count(), 1);
    EXPECT_EQ(liens.first().first().toUrl(), QUrl(lien));
    ASSERT_TRUE(wxtest::attendre([&] { return second->state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardError(), Demarrage::messageRefus(etat.path(), qint32(::getpid())));
    ::close(fd);
}

TEST(Demarrage, whenTheLockCannotBeTakenTheAppStartsUnprotected)
{
    QTemporaryDir racine;
    QFile bloque(racine.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    auto p = lancer(bloque.fileName() + QStringLiteral("/etat"));
    ASSERT_TRUE(p->waitForStarted(5000));
    QByteArray erreurs;
    ASSERT_TRUE(wxtest::attendre([&] { return (erreurs += p->readAllStandardError()).contains("SANS protection"); }, 10000));
    EXPECT_TRUE(erreurs.startsWith("Harlune : verrou d'état impossible à poser ("));
    EXPECT_TRUE(erreurs.contains(") — je démarre SANS protection d'instance.\n"));
    EXPECT_FALSE(p->waitForFinished(500)) << "it goes on running";
    arreter(*p);
}

TEST(Demarrage, onlyDemoModeLetsWxLangForceTheLanguage)
{
    auto env = [](const char *valeur) {
        QProcessEnvironment e;
        if (valeur)
            e.insert(QStringLiteral("WX_LANG"), QString::fromUtf8(valeur));
        return e;
    };
    EXPECT_EQ(Demarrage::langueForcee(env("en"), true), AppLanguage::En);
    EXPECT_EQ(Demarrage::langueForcee(env("auto"), true), AppLanguage::Auto);
    EXPECT_EQ(Demarrage::langueForcee(env("fr"), true), AppLanguage::Fr);
    EXPECT_EQ(Demarrage::langueForcee(env("EN"), true), std::nullopt);
    EXPECT_EQ(Demarrage::langueForcee(env(" en"), true), std::nullopt);
    EXPECT_EQ(Demarrage::langueForcee(env("en"), false), std::nullopt);
    EXPECT_EQ(Demarrage::langueForcee(env(nullptr), true), std::nullopt);
}

TEST(Demarrage, onlyWexmoorLinksAreTakenFromTheArguments)
{
    EXPECT_EQ(Demarrage::liens({QStringLiteral("wexmoor://oauth?x=1"), QStringLiteral("WEXMOOR://a"),
                                QStringLiteral("https://exemple.org"), QStringLiteral("-platform"), QStringLiteral("offscreen")}),
              (QStringList{QStringLiteral("wexmoor://oauth?x=1"), QStringLiteral("WEXMOOR://a")}));
}
