#include "session/FileWatcher.h"

#include "support/Attente.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// Short delays keep the suite fast; the order between them is what the watcher relies on.
const FileWatcher::Delais rapides{.calme = 60ms, .rearmer = 20ms, .reessai = 40ms};

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(octets);
}

void remplacer(const QString &chemin, const QByteArray &octets)
{
    const QString tmp = chemin + QStringLiteral(".tmp");
    QFile f(tmp);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
    f.close();
    ASSERT_EQ(::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(chemin).constData()), 0);
}

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        chemin = racine.path() + QStringLiteral("/doc.md");
    }

    std::unique_ptr<FileWatcher> surveiller(const QString &url)
    {
        auto w = std::make_unique<FileWatcher>(
            url, [this] { ++appels; }, rapides);
        w->start();
        return w;
    }

    // Lets every pending timer of the watcher run out.
    void laisserPasser(int ms = 200) { QTest::qWait(ms); }

    QTemporaryDir racine;
    QString chemin;
    int appels = 0;
};

TEST_F(FileWatcherTest, BurstOfWritesGivesOneCall)
{
    ecrire(chemin, "a");
    auto w = surveiller(chemin);
    for (int i = 0; i < 10; ++i)
        ecrire(chemin, "b");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 1; })) << appels;
    laisserPasser();
    EXPECT_EQ(appels, 1);
}

TEST_F(FileWatcherTest, FileReplacedByRenameIsStillFollowed)
{
    ecrire(chemin, "a");
    auto w = surveiller(chemin);
    remplacer(chemin, "nouveau");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 1; })) << appels;
    ASSERT_TRUE(wxtest::attendre([&] { return w->arme(); }));
    laisserPasser();
    ecrire(chemin, "encore");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 2; })) << appels;
}

TEST_F(FileWatcherTest, DeletedThenRecreatedFileIsFollowedAgain)
{
    ecrire(chemin, "a");
    auto w = surveiller(chemin);
    QFile::remove(chemin);
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 1; })) << appels;
    laisserPasser();
    EXPECT_FALSE(w->arme()); // waiting for the path, trying again
    ecrire(chemin, "revenu");
    ASSERT_TRUE(wxtest::attendre([&] { return w->arme(); }));
    const int avant = appels;
    ecrire(chemin, "modifié");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == avant + 1; })) << appels;
}

TEST_F(FileWatcherTest, PathThatDoesNotExistYetIsWaitedFor)
{
    auto w = surveiller(chemin);
    laisserPasser(100);
    EXPECT_EQ(appels, 0);
    ecrire(chemin, "a");
    ASSERT_TRUE(wxtest::attendre([&] { return w->arme(); }));
    ecrire(chemin, "b");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 1; })) << appels;
}

TEST_F(FileWatcherTest, FolderEntriesComingAndGoingAreReported)
{
    auto w = surveiller(racine.path());
    ecrire(chemin, "a");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 1; })) << appels;
    laisserPasser();
    QFile::rename(chemin, racine.path() + QStringLiteral("/autre.md"));
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 2; })) << appels;
    laisserPasser();
    QFile::remove(racine.path() + QStringLiteral("/autre.md"));
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 3; })) << appels;
}

TEST_F(FileWatcherTest, StopCancelsThePendingCallAndStartArmsAgain)
{
    ecrire(chemin, "a");
    auto w = surveiller(chemin);
    ecrire(chemin, "b");
    QCoreApplication::processEvents(); // the event is read, the call pending
    w->stop();
    laisserPasser();
    EXPECT_EQ(appels, 0);
    EXPECT_FALSE(w->arme());

    w->start();
    w->start(); // twice: still one watch, one call per burst
    ecrire(chemin, "c");
    ASSERT_TRUE(wxtest::attendre([&] { return appels == 1; })) << appels;
    laisserPasser();
    EXPECT_EQ(appels, 1);
}

} // namespace
