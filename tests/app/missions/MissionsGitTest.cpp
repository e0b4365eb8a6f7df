#include "brains/CLIRunner.h"
#include "missions/MissionReprise.h"
#include "missions/MissionsGit.h"
#include "support/Attente.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// git in a throw-away HOME, so that no identity or hook of the machine's user takes part.
class MissionsGitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        ASSERT_TRUE(depot.isValid());
        homeAvant = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(maison.path()));
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
    }
    void TearDown() override
    {
        qputenv("HOME", homeAvant);
        qunsetenv("GIT_CONFIG_NOSYSTEM");
    }

    QString git(const QStringList &arguments)
    {
        QProcess p;
        p.setWorkingDirectory(depot.path());
        p.start(QStringLiteral("/usr/bin/git"), arguments);
        EXPECT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0) << arguments.join(u' ').toStdString() << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    void initialiser(bool identite = true)
    {
        git({"init", "-q"});
        if (identite) {
            git({"config", "user.name", "Essai"});
            git({"config", "user.email", "essai@example.invalid"});
        }
    }

    void ecrire(const QString &nom, const QByteArray &contenu, bool executable = false)
    {
        QFile f(depot.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        f.close();
        if (executable)
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool commit(const QString &message, double delai = MissionsGit::delaiParCommande)
    {
        return QCoro::waitFor(MissionsGit::commitSuspension(depot.path(), message, delai));
    }

    QTemporaryDir maison;
    QTemporaryDir depot;
    QByteArray homeAvant;
};

} // namespace

TEST(MissionReprise, CommitMessageAndResumptionText)
{
    TacheCrew t = TacheCrew::nouvelle(QStringLiteral("Revue"));
    t.agent = AgentKind::Verificateur;
    EXPECT_EQ(MissionReprise::messageCommit(t), QStringLiteral("wip(verificateur): Revue — suspendue"));
    t.agent = AgentKind::Codeur;
    t.titre = QString(20, u'é') + QString(60, u'x');
    EXPECT_EQ(MissionReprise::messageCommit(t),
              QStringLiteral("wip(codeur): ") + QString(20, u'é') + QString(40, u'x') + QStringLiteral(" — suspendue"));

    const QString tete = QStringLiteral("Reprends la tâche où tu en étais.\n\nTâche : Corrige le test");
    EXPECT_EQ(MissionReprise::prompt(QStringLiteral("Corrige le test")), tete);
    EXPECT_EQ(MissionReprise::prompt(QStringLiteral("Corrige le test"), QStringLiteral(" \n\t\n")), tete);
    EXPECT_EQ(MissionReprise::prompt(QStringLiteral("Corrige le test"), QStringLiteral("\n lu a.cpp\n édité b.cpp \n")),
              tete + QStringLiteral("\n\nVoici le journal de ce que tu avais déjà fait :\nlu a.cpp\n édité b.cpp"));
}

TEST_F(MissionsGitTest, CommitsNewFilesAndAnUnchangedTree)
{
    initialiser();
    ecrire(QStringLiteral("nouveau.txt"), "brouillon\n");
    ASSERT_TRUE(commit(QStringLiteral("wip(verificateur): Revue — suspendue")));
    EXPECT_EQ(git({"log", "-1", "--format=%s"}), QStringLiteral("wip(verificateur): Revue — suspendue"));
    EXPECT_EQ(git({"ls-files"}), QStringLiteral("nouveau.txt"));

    ASSERT_TRUE(commit(QStringLiteral("deuxième")));
    EXPECT_EQ(git({"rev-list", "--count", "HEAD"}), QStringLiteral("2"));
    // A message that looks like an option is still only a message.
    ASSERT_TRUE(commit(QStringLiteral("--amend")));
    EXPECT_EQ(git({"log", "-1", "--format=%s"}), QStringLiteral("--amend"));
}

TEST_F(MissionsGitTest, NoRepositoryMeansFalseWithoutStartingAnything)
{
    auto tache = MissionsGit::commitSuspension(depot.path(), QStringLiteral("m"));
    // Decided before any process could be awaited.
    EXPECT_TRUE(tache.isReady());
    EXPECT_FALSE(QCoro::waitFor(std::move(tache)));
    EXPECT_FALSE(QCoro::waitFor(MissionsGit::commitSuspension(depot.filePath("absent"), QStringLiteral("m"))));
}

TEST_F(MissionsGitTest, ARefusedCommitIsNotSavedWork)
{
    initialiser(false);
    git({"config", "user.useConfigOnly", "true"});
    ecrire(QStringLiteral("a.txt"), "a");
    EXPECT_FALSE(commit(QStringLiteral("m")));

    git({"config", "user.name", "Essai"});
    git({"config", "user.email", "essai@example.invalid"});
    ecrire(QStringLiteral(".git/hooks/pre-commit"), "#!/bin/sh\nexit 1\n", true);
    EXPECT_FALSE(commit(QStringLiteral("m")));
}

TEST_F(MissionsGitTest, AHangingHookEndsAtTheTimeOutWhileTheGuiThreadRuns)
{
    initialiser();
    ecrire(QStringLiteral(".git/hooks/pre-commit"), "#!/bin/sh\nsleep 600\n", true);
    int battements = 0;
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&] { ++battements; });
    minuterie.start(20);
    QElapsedTimer montre;
    montre.start();
    EXPECT_FALSE(commit(QStringLiteral("m"), 0.5));
    EXPECT_LT(montre.elapsed(), 500 + CLIRunner::grace.count() + 3000);
    EXPECT_GE(battements, 10);
}
