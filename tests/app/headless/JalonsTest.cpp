#include "headless/Jalons.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Chiffres = AdaptateurTerminal::Chiffres;

class JalonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        depot = QDir(temp.path()).canonicalPath() + "/depot";
        QDir().mkpath(depot);
        git({"init", "-q", "-b", "main"});
        git({"config", "user.name", "U"});
        git({"config", "user.email", "u@x"});
    }

    QString git(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(depot);
        p.start("git", args);
        p.waitForFinished();
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << p.readAllStandardError().toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void ecrire(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = depot + "/" + nom;
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    }

    QByteArray lignes(int n, const char *motif = "l")
    {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += QByteArray(motif) + QByteArray::number(i) + "\n";
        return b;
    }

    QTemporaryDir temp;
    QString depot;
};

TEST(RefJalon, NamesAndTurns)
{
    const QString cle = RefJalon::encoder("/home/u/.claude/projects/x.jsonl");
    EXPECT_EQ(cle.size(), 64);
    EXPECT_EQ(cle, RefJalon::encoder("/home/u/.claude/projects/x.jsonl"));
    EXPECT_EQ(RefJalon::encoder("a"), "ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb");
    EXPECT_EQ(RefJalon::pour("a", 3), "refs/harlune/jalons/" + RefJalon::encoder("a") + "/tour/3");
    EXPECT_EQ(RefJalon::tour(RefJalon::pour("a", 12)), 12);
    EXPECT_EQ(RefJalon::tour("refs/harlune/jalons/k/tour/x"), std::nullopt);
    EXPECT_EQ(RefJalon::tour("refs/heads/tour/1"), std::nullopt);
    EXPECT_EQ(CommandesJalon::message("/t.jsonl", 3), QStringLiteral("harlune: jalon tour 3 — /t.jsonl"));
}

TEST(SommeJalon, Sums)
{
    EXPECT_EQ(SommeJalon::somme(std::nullopt), std::nullopt);
    EXPECT_EQ(SommeJalon::somme(QMap<QString, Chiffres>{}), std::nullopt);
    EXPECT_EQ(SommeJalon::somme(QMap<QString, Chiffres>{{"b", {std::nullopt, std::nullopt, true}}}), std::nullopt);
    EXPECT_EQ(SommeJalon::somme(QMap<QString, Chiffres>{{"a", {3, 0, false}}, {"b", {0, 2, false}}}),
              (SommeFichiers{3, 2}));
}

TEST(AdaptateurTerminal, NumstatLines)
{
    const auto c = AdaptateurTerminal::numstat("3\t1\ta.txt\n-\t-\timg.png\n2\t0\tsrc/{vieux => neuf}/b.c\n"
                                               "1\t1\tx => y\n0\t0\t{ => d}/e\nmal\n5\t5\ta.txt\n");
    EXPECT_EQ(c.value("a.txt"), (Chiffres{5, 5, false}));
    EXPECT_EQ(c.value("img.png"), (Chiffres{std::nullopt, std::nullopt, true}));
    EXPECT_TRUE(c.contains("src/neuf/b.c"));
    EXPECT_TRUE(c.contains("y"));
    EXPECT_TRUE(c.contains("d/e"));
    EXPECT_EQ(c.size(), 5);
}

TEST_F(JalonsTest, OutsideARepositoryNothingIsTaken)
{
    QTemporaryDir nu;
    EXPECT_EQ(Jalons::poser(nu.path(), "a", 0).echec, "photo");
    EXPECT_TRUE(Jalons::listerJalons(nu.path(), "a").isEmpty());
    EXPECT_EQ(Jalons::dernierTour(nu.path(), "a"), std::nullopt);
    EXPECT_EQ(Jalons::changementsDepuis(nu.path(), "a", 0), std::nullopt);
}

TEST_F(JalonsTest, ARepositoryWithoutCommitIsSnapshotted)
{
    ecrire("a.txt", "x\n");
    const PoseJalon pose = Jalons::poser(depot, "a", 0);
    ASSERT_TRUE(pose.commit) << pose.echec.value_or("").toStdString();
    EXPECT_EQ(git({"show", *pose.commit + ":a.txt"}), "x\n");
    EXPECT_EQ(git({"status", "--porcelain"}), "?? a.txt\n");
}

// The user's index, HEAD, branches, stashes and files stay as they were; the checkpoint
// holds the folder as it is on disk and restores it.
TEST_F(JalonsTest, CheckpointsLeaveTheUserAlone)
{
    ecrire("suivi.txt", lignes(5));
    ecrire(".gitignore", "*.log\n");
    git({"add", "."});
    git({"commit", "-q", "-m", "un"});
    ecrire("suivi.txt", lignes(6));
    git({"stash", "-q"});
    ecrire("suivi.txt", lignes(7));
    git({"add", "suivi.txt"});   // staged
    ecrire("neuf.txt", "n\n");   // untracked
    ecrire("bruit.log", "ignoré\n");
    const QStringList etat{git({"status", "--porcelain"}), git({"ls-files", "--stage"}), git({"rev-parse", "HEAD"}),
                           git({"branch", "-a"}), git({"stash", "list"})};

    const PoseJalon pose = Jalons::poser(depot, "/t.jsonl", 0);
    ASSERT_TRUE(pose.commit);
    EXPECT_EQ(pose.ref, RefJalon::pour("/t.jsonl", 0));
    EXPECT_EQ(git({"log", "-1", "--format=%an %ae %P|%s", *pose.commit}).trimmed(),
              QStringLiteral("Harlune jalons@harlune.invalid |harlune: jalon tour 0 — /t.jsonl"));
    EXPECT_EQ((QStringList{git({"status", "--porcelain"}), git({"ls-files", "--stage"}), git({"rev-parse", "HEAD"}),
                           git({"branch", "-a"}), git({"stash", "list"})}),
              etat);

    QTemporaryDir restaure;
    ASSERT_EQ(QProcess::execute("sh", {"-c", QString("git -C '%1' archive %2 | tar -x -C '%3'").arg(depot, pose.ref, restaure.path())}), 0);
    QFile suivi(restaure.filePath("suivi.txt")), neuf(restaure.filePath("neuf.txt"));
    ASSERT_TRUE(suivi.open(QIODevice::ReadOnly) && neuf.open(QIODevice::ReadOnly));
    EXPECT_EQ(suivi.readAll(), lignes(7));
    EXPECT_EQ(neuf.readAll(), "n\n");
    EXPECT_FALSE(QFile::exists(restaure.filePath("bruit.log")));

    // Only what changed since the checkpoint counts, the other changes already there do not.
    ecrire("suivi.txt", lignes(7).replace("l6", "z6"));
    ecrire("dix.txt", lignes(10));
    ecrire("encore.log", "x\n");
    const auto chiffres = Jalons::changementsDepuis(depot, "/t.jsonl", 0);
    ASSERT_TRUE(chiffres);
    EXPECT_EQ(*chiffres, (QMap<QString, Chiffres>{{depot + "/suivi.txt", {1, 1, false}},
                                                  {depot + "/dix.txt", {10, 0, false}}}));
    EXPECT_EQ(SommeJalon::somme(chiffres), (SommeFichiers{11, 1}));
}

TEST_F(JalonsTest, TurnsListingForgettingAndMigration)
{
    ecrire("a.txt", "a\n");
    git({"add", "."});
    git({"commit", "-q", "-m", "un"});
    for (int tour : {0, 1, 2})
        ASSERT_TRUE(Jalons::poser(depot, "a", tour).commit);
    ASSERT_TRUE(Jalons::poser(depot, "b", 0).commit);
    git({"update-ref", "refs/harlune/jalons/" + RefJalon::encoder("a") + "/tour/x", "HEAD"});
    EXPECT_EQ(Jalons::dernierTour(depot, "a"), 2);
    EXPECT_EQ(Jalons::listerJalons(depot, "b"), QStringList{RefJalon::pour("b", 0)});

    // Taking a turn again moves its ref.
    const auto avant = Jalons::resoudre(depot, RefJalon::pour("a", 2));
    ecrire("a.txt", "autre\n");
    const auto apres = Jalons::poser(depot, "a", 2).commit;
    EXPECT_NE(avant, apres);
    EXPECT_EQ(Jalons::resoudre(depot, RefJalon::pour("a", 2)), apres);
    EXPECT_EQ(Jalons::resoudre(depot, RefJalon::pour("z", 0)), std::nullopt);

    EXPECT_EQ(Jalons::migrer(depot, "a", "a"), 0);
    EXPECT_EQ(Jalons::migrer(depot, "rien", "c"), 0);
    EXPECT_EQ(Jalons::migrer(depot, "a", "b"), 0); // b has its own
    EXPECT_EQ(Jalons::migrer(depot, "a", "c"), 3);
    EXPECT_EQ(Jalons::resoudre(depot, RefJalon::pour("c", 2)), apres);
    EXPECT_EQ(Jalons::listerJalons(depot, "a").size(), 1); // the unreadable one stays
    EXPECT_EQ(Jalons::oublier(depot, "c"), 3);
    EXPECT_TRUE(Jalons::listerJalons(depot, "c").isEmpty());
}

} // namespace
