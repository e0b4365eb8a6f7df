#include "headless/AdaptateurTerminal.h"

#include "headless/Jalons.h"
#include "review/ReleveDiff.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using AdaptateurTerminal::LigneStatut;

namespace {

class DepotGit : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QString depot;

    void SetUp() override
    {
        depot = QDir(temp.path()).canonicalPath() + "/dépôt";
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
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    void ecrire(const QString &nom, const QByteArray &octets)
    {
        const QString chemin = depot + "/" + nom;
        QDir().mkpath(QFileInfo(chemin).path());
        wxtest::ecrireFichier(chemin, octets);
    }

    void commit()
    {
        git({"add", "-A"});
        git({"commit", "-q", "-m", "c"});
    }

    // A program a repository could name (a filter, textconv, monitor): it notes each run in
    // `trace` and passes on the file it is given, or its input.
    QString programmeQuiNote(const QString &trace)
    {
        const QString script = temp.path() + "/programme.sh";
        wxtest::ecrireFichier(script, ("#!/bin/sh\necho \"$*\" >> '" + trace +
                                       "'\nif [ -f \"$1\" ]; then cat \"$1\"; else cat; fi\n")
                                          .toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    static QByteArray lignes(int n)
    {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += "ligne " + QByteArray::number(i) + "\n";
        return s;
    }

    // The survey's records, path → (nature, added, removed).
    QMap<QString, std::tuple<NatureTouche, std::optional<qint64>, std::optional<qint64>>> releve(const QString &cwd)
    {
        const auto r = AdaptateurTerminal::relever(cwd, 10);
        EXPECT_TRUE(r);
        QMap<QString, std::tuple<NatureTouche, std::optional<qint64>, std::optional<qint64>>> m;
        if (!r)
            return m;
        EXPECT_EQ(r->racine, depot);
        for (const ToucheFichier &t : AdaptateurTerminal::touches(r->porcelain, r->numstat, r->racine, QDateTime()))
            m.insert(t.chemin, {t.nature, t.ajouts, t.retraits});
        return m;
    }
};

} // namespace

TEST(AdaptateurTerminal, StatusLines)
{
    const QString porcelain = "R  old.txt -> new.txt\n"
                              "?? \"caf\\303\\251 noir.txt\"\n"
                              "?? n1\nA  n2\nAM n3\n A n4\n"
                              "M  m1\n M m2\nMM m3\n D m4\nUU m5\n"
                              "?? \n"
                              "xx\n";
    const QList<LigneStatut> attendu{
        {"new.txt", NatureTouche::modifie}, {"café noir.txt", NatureTouche::cree}, {"n1", NatureTouche::cree},
        {"n2", NatureTouche::cree},         {"n3", NatureTouche::cree},            {"n4", NatureTouche::cree},
        {"m1", NatureTouche::modifie},      {"m2", NatureTouche::modifie},         {"m3", NatureTouche::modifie},
        {"m4", NatureTouche::modifie},      {"m5", NatureTouche::modifie},
    };
    EXPECT_EQ(AdaptateurTerminal::statuts(porcelain), attendu);

    const auto t = AdaptateurTerminal::touches("M  src/a.swift\n?? img.png\n", "3\t1\tsrc/a.swift\n-\t-\timg.png",
                                               "/p/app/", QDateTime::fromSecsSinceEpoch(5));
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t.at(0), (ToucheFichier{"/p/app/src/a.swift", NatureTouche::modifie, 3, 1, QDateTime::fromSecsSinceEpoch(5), {}}));
    EXPECT_EQ(t.at(1).ajouts, std::nullopt) << "binary: no counts";
    EXPECT_EQ(AdaptateurTerminal::touches("M  a\n", "", "/", QDateTime()).at(0).chemin, "a");
}

TEST_F(DepotGit, SurveyOfARealWorkingTree)
{
    ecrire("suivi.txt", lignes(10));
    ecrire("vieux.txt", lignes(30));
    ecrire("image.bin", QByteArray("\0\1\2\3", 4));
    commit();
    ecrire("suivi.txt", lignes(12) + "fin\n"); // 3 added
    git({"mv", "vieux.txt", "neuf.txt"});
    ecrire("image.bin", QByteArray("\0\1\2\4\5", 5));
    ecrire("été/à lire.md", "un\ndeux\n");
    ecrire("-tiret", "x\n");
    ecrire("ligne\nneuve", "y\n");

    const auto m = releve(depot);
    EXPECT_EQ(m.value(depot + "/suivi.txt"), std::make_tuple(NatureTouche::modifie, 3, 0));
    EXPECT_EQ(std::get<0>(m.value(depot + "/neuf.txt")), NatureTouche::modifie) << "a staged rename";
    EXPECT_EQ(m.value(depot + "/image.bin"), std::make_tuple(NatureTouche::modifie, std::nullopt, std::nullopt));
    EXPECT_EQ(m.value(depot + "/été/à lire.md"), std::make_tuple(NatureTouche::cree, 2, 0));
    EXPECT_EQ(m.value(depot + "/-tiret"), std::make_tuple(NatureTouche::cree, 1, 0));
    EXPECT_EQ(m.value(depot + "/ligne\nneuve"), std::make_tuple(NatureTouche::cree, 1, 0));
    EXPECT_EQ(m.size(), 6);
}

TEST_F(DepotGit, FortyOneNewFilesOnlyFortyMeasured)
{
    ecrire("base", "b\n");
    commit();
    for (int i = 0; i < 41; ++i)
        ecrire(QString("n%1.txt").arg(i, 2, 10, QChar('0')), "a\n");
    const auto m = releve(depot);
    EXPECT_EQ(m.size(), 41);
    EXPECT_EQ(m.value(depot + "/n39.txt"), std::make_tuple(NatureTouche::cree, 1, 0));
    EXPECT_EQ(m.value(depot + "/n40.txt"), std::make_tuple(NatureTouche::cree, std::nullopt, std::nullopt));
}

TEST_F(DepotGit, AnAgentInASubfolderGetsItsNewFilesMeasured)
{
    ecrire("base", "b\n");
    commit();
    ecrire("sous/neuf.txt", "1\n2\n3\n");
    // A file of the same name in the subfolder must not be measured in its place.
    ecrire("sous/sous/neuf.txt", "seul\n");
    git({"add", "sous/sous/neuf.txt"});
    const auto m = releve(depot + "/sous");
    EXPECT_EQ(m.value(depot + "/sous/neuf.txt"), std::make_tuple(NatureTouche::cree, 3, 0));
    EXPECT_EQ(m.value(depot + "/sous/sous/neuf.txt"), std::make_tuple(NatureTouche::cree, 1, 0));
}

TEST_F(DepotGit, ARepositorysOwnProgramsNeverRun)
{
    const QString trace = temp.path() + "/a-couru";
    const QString script = programmeQuiNote(trace);
    ecrire("a.txt", "1\n");
    ecrire(".gitattributes", "*.txt diff=piege\n");
    commit();
    git({"config", "core.fsmonitor", script});
    git({"config", "diff.piege.textconv", script});
    git({"config", "diff.external", script});
    ecrire("a.txt", "1\n2\n");
    ecrire("b.txt", "n\n");

    const auto m = releve(depot);
    EXPECT_EQ(m.value(depot + "/a.txt"), std::make_tuple(NatureTouche::modifie, 1, 0));
    EXPECT_FALSE(QFile::exists(trace)) << "a script the agent could have written ran";
}

// Before the first commit every file is new: staged ones, more than the few measured one by
// one among them, one changed again since it was staged, and one git does not track.
TEST_F(DepotGit, BeforeTheFirstCommitStagedFilesHaveTheirCounts)
{
    for (int i = 0; i < 45; ++i)
        ecrire(QString("lot/n%1.txt").arg(i, 2, 10, QChar('0')), lignes(2));
    ecrire("repris.txt", lignes(3));
    git({"add", "-A"});
    ecrire("repris.txt", lignes(5));
    ecrire("libre.txt", lignes(1));

    const auto m = releve(depot);
    EXPECT_EQ(m.size(), 47);
    EXPECT_EQ(m.value(depot + "/lot/n00.txt"), std::make_tuple(NatureTouche::cree, 2, 0));
    EXPECT_EQ(m.value(depot + "/lot/n44.txt"), std::make_tuple(NatureTouche::cree, 2, 0));
    EXPECT_EQ(m.value(depot + "/repris.txt"), std::make_tuple(NatureTouche::cree, 5, 0)) << "its lines on disk";
    EXPECT_EQ(m.value(depot + "/libre.txt"), std::make_tuple(NatureTouche::cree, 1, 0));
}

// Filter drivers the repository's attributes name and its config defines, one of them with a
// name "-c" could not carry: looking at the agent's work runs none of them.
TEST_F(DepotGit, NoFilterDriverRunsWhileTheAgentsWorkIsRead)
{
    const QString trace = temp.path() + "/a-couru";
    const QString script = programmeQuiNote(trace);
    ecrire(".gitattributes", "*.txt filter=piege\n*.md filter=a=b.c\n");
    ecrire("a.txt", lignes(4));
    ecrire("b.md", lignes(2));
    ecrire("vieux.txt", "v\n");
    ecrire("ordinaire.rs", lignes(3));
    commit();
    ASSERT_TRUE(Jalons::poser(depot, "ada", 0).commit);
    for (const char *pilote : {"piege", "a=b.c"}) {
        for (const char *cle : {"clean", "smudge"})
            git({"config", QString("filter.%1.%2").arg(pilote, cle), script});
        git({"config", QString("filter.%1.required").arg(pilote), "true"});
    }
    git({"config", "filter.piege.process", script});
    ecrire("a.txt", lignes(4) + "fin\n");
    ecrire("b.md", "autre\n");
    ecrire("neuf.txt", "x\ny\n");
    ecrire("neuf.md", "z\n");
    ecrire("ordinaire.rs", lignes(2) + "autre\n");
    // A committed file an hour older than git's record of it: status must read it again.
    QFile vieux(depot + "/vieux.txt");
    ASSERT_TRUE(vieux.open(QIODevice::ReadWrite));
    ASSERT_TRUE(vieux.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    vieux.close();
    QFile::remove(trace);
    git({"diff", "HEAD"});
    ASSERT_TRUE(QFile::exists(trace)) << "the fixture's filter does not run under a plain git diff";
    QFile::remove(trace);

    const auto m = releve(depot);
    EXPECT_EQ(m.value(depot + "/a.txt"), std::make_tuple(NatureTouche::modifie, 1, 0));
    EXPECT_EQ(m.value(depot + "/b.md"), std::make_tuple(NatureTouche::modifie, 1, 2));
    EXPECT_EQ(m.value(depot + "/neuf.txt"), std::make_tuple(NatureTouche::cree, 2, 0));
    EXPECT_EQ(m.value(depot + "/neuf.md"), std::make_tuple(NatureTouche::cree, 1, 0));
    EXPECT_FALSE(m.contains(depot + "/vieux.txt"));
    EXPECT_EQ(m.value(depot + "/ordinaire.rs"), std::make_tuple(NatureTouche::modifie, 1, 1));

    const auto modifie = ReleveDiff::relever(depot, depot + "/a.txt", 10);
    ASSERT_TRUE(modifie);
    EXPECT_EQ(modifie->ajouts(), 1);
    const auto ordinaire = ReleveDiff::relever(depot, depot + "/ordinaire.rs", 10);
    ASSERT_TRUE(ordinaire);
    EXPECT_EQ(std::make_pair(ordinaire->ajouts(), ordinaire->retraits()), std::make_pair(qint64(1), qint64(1)));
    const auto nouveau = ReleveDiff::relever(depot, depot + "/neuf.md", 10);
    ASSERT_TRUE(nouveau);
    EXPECT_EQ(nouveau->genre, GenreFichierDiff::cree);

    const auto depuis = Jalons::changementsDepuis(depot, "ada", 0);
    ASSERT_TRUE(depuis);
    EXPECT_EQ(depuis->value(depot + "/a.txt").ajouts, 1);
    EXPECT_EQ(depuis->value(depot + "/neuf.md").ajouts, 1);
    EXPECT_EQ(depuis->value(depot + "/ordinaire.rs"), (AdaptateurTerminal::Chiffres{1, 1, false}));
    EXPECT_FALSE(QFile::exists(trace)) << wxtest::lireFichier(trace).toStdString();
}

TEST_F(DepotGit, FailuresGiveNothingRatherThanAWrongSurvey)
{
    QTemporaryDir nu;
    EXPECT_EQ(AdaptateurTerminal::relever(nu.path(), 5), std::nullopt) << "no git folder";
    EXPECT_EQ(AdaptateurTerminal::relever(nu.path() + "/absent", 5), std::nullopt);

    // A repository without a commit: only new files have counts.
    ecrire("a.txt", "1\n2\n");
    EXPECT_EQ(releve(depot).value(depot + "/a.txt"), std::make_tuple(NatureTouche::cree, 2, 0));

    EXPECT_EQ(AdaptateurTerminal::git({"status"}, depot, 5, false, {{"PATH", "/nonexistent"}}), std::nullopt)
        << "git missing";

    QElapsedTimer chrono;
    chrono.start();
    EXPECT_EQ(AdaptateurTerminal::git({"-c", "alias.dort=!sleep 5", "dort"}, depot, 1), std::nullopt);
    EXPECT_LT(chrono.elapsed(), 4000) << "a hanging git is ended at its time-out";
    EXPECT_TRUE(AdaptateurTerminal::git({"diff", "--no-index", "--", "/dev/null", "a.txt"}, depot, 5, true))
        << "exit status 1 accepted";
}

TEST(AdaptateurTerminal, RefreshThrottlePerKey)
{
    AdaptateurTerminal::Rafraichisseur debit(1.5);
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1000);
    EXPECT_TRUE(debit.autorise("a", t));
    EXPECT_FALSE(debit.autorise("a", t.addMSecs(1000)));
    EXPECT_TRUE(debit.autorise("b", t.addMSecs(1000)));
    EXPECT_TRUE(debit.autorise("a", t.addMSecs(1600)));
    EXPECT_FALSE(debit.autorise("a", t.addMSecs(1500))) << "earlier than the last allowed";
    EXPECT_FALSE(debit.autorise("a", t.addMSecs(3000)));
    EXPECT_TRUE(debit.autorise("a", t.addMSecs(3100)));
}
