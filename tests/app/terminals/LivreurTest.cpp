#include "terminals/Livreur.h"

#include <gtest/gtest.h>

namespace {

const QDateTime debutLivraison = QDateTime(QDate(2026, 12, 16), QTime(10, 0), Qt::UTC);

JobLivraison job(const QString &id, const QString &session, int minute,
                 EtatLivraison etat = EtatsLivraison::EnFile{})
{
    JobLivraison j = JobLivraison::nouveau(session, QStringLiteral("texte"), NaturesLivraison::Collage{true},
                                           debutLivraison.addSecs(minute * 60));
    j.id = id;
    j.etat = etat;
    return j;
}

} // namespace

TEST(LivreurCalcul, NextJobOfASessionIsItsOldestPendingOne)
{
    const QList<JobLivraison> jobs{
        job("fini", "x", -5, EtatsLivraison::Livree{}),   job("y1", "y", 0),    job("x2", "x", 2),
        job("x1", "x", 1, EtatsLivraison::AttenteEcho{}), job("x1bis", "x", 1),
    };
    EXPECT_EQ(LivreurCalcul::prochain(jobs, "x")->id, "x1");
    EXPECT_EQ(LivreurCalcul::prochain(jobs, "y")->id, "y1");
    EXPECT_FALSE(LivreurCalcul::prochain(jobs, "z"));
}

TEST(LivreurCalcul, SessionsAreOrderedByTheirOldestPendingJob)
{
    QList<JobLivraison> jobs{job("A", "x", 0), job("B", "y", 1), job("C", "x", 2)};
    EXPECT_EQ(LivreurCalcul::sessionsEnAttente(jobs), (QStringList{"x", "y"}));
    jobs[0].etat = EtatsLivraison::Parquee{QStringLiteral("délai")};
    EXPECT_EQ(LivreurCalcul::sessionsEnAttente(jobs), (QStringList{"y", "x"}));
}

TEST(LivreurCalcul, FinishedJobsGoAfterTheirRetention)
{
    JobLivraison recent = job("recent", "x", 0, EtatsLivraison::Livree{});
    recent.finiA = debutLivraison.addSecs(-119);
    JobLivraison vieux = job("vieux", "x", 0, EtatsLivraison::Livree{});
    vieux.finiA = debutLivraison.addSecs(-120);
    JobLivraison sansFin = job("sansFin", "x", -3, EtatsLivraison::Parquee{QStringLiteral("r")});
    JobLivraison futur = job("futur", "x", 0, EtatsLivraison::Abandonnee{QStringLiteral("r")});
    futur.finiA = debutLivraison.addSecs(30);
    const JobLivraison ancienEnCours = job("ancien", "x", -600);
    QStringList restes;
    for (const JobLivraison &j :
         LivreurCalcul::ranger({recent, vieux, sansFin, futur, ancienEnCours}, debutLivraison, 120))
        restes.push_back(j.id);
    EXPECT_EQ(restes, (QStringList{"recent", "futur", "ancien"}));
}

TEST(LivreurJuge, EchoIsFoundWhateverTheWrappingCaseAndAccents)
{
    EXPECT_TRUE(LivreurJuge::fragmentVisible("Corrige le Test", "> corrige le\n    test      \n"));
    EXPECT_FALSE(LivreurJuge::fragmentVisible("Corrige le Test", "│ > corrige le  │\n│   test        │"))
        << "box borders between the wrapped lines break the echo";
    EXPECT_TRUE(LivreurJuge::fragmentVisible("écris la préface", "> ecris la\n    preface"));
    EXPECT_FALSE(LivreurJuge::fragmentVisible("autre chose", "> ecris la preface"));
    EXPECT_FALSE(LivreurJuge::fragmentVisible("", ""));
    EXPECT_FALSE(LivreurJuge::fragmentVisible("   ", ""));
    EXPECT_FALSE(LivreurJuge::fragmentVisible(" \t\n", "quoi que ce soit"));
}

TEST(LivreurJuge, EchoFragmentIsTheTailOnOneLine)
{
    EXPECT_EQ(LivreurJuge::fragmentEcho("première\r\nseconde", 48), "première seconde");
    EXPECT_EQ(LivreurJuge::fragmentEcho("a\tb\u2028c\n\n", 48), "a b c");
    const QString cent = QString("0123456789").repeated(10);
    EXPECT_EQ(LivreurJuge::fragmentEcho(cent, 48), cent.right(48));
    EXPECT_EQ(LivreurJuge::fragmentEcho("\n\t  \r\n ", 48), "");
    EXPECT_EQ(LivreurJuge::fragmentEcho("xx👍🏽e\u0301", 2), "👍🏽e\u0301")
        << "user-perceived characters";
}

TEST(LivreurTuning, FastModeAndResumeDelays)
{
    EXPECT_TRUE(LivreurTuning::fastTestDepuis("1"));
    EXPECT_FALSE(LivreurTuning::fastTestDepuis("true"));
    EXPECT_FALSE(LivreurTuning::fastTestDepuis(""));
    const LivreurTuning n = LivreurTuning::normal(), r = LivreurTuning::rapide();
    EXPECT_EQ((QList<double>{n.delaiReprise(1), n.delaiReprise(2), n.delaiReprise(3), n.delaiReprise(9)}),
              (QList<double>{3, 5, 10, 10}));
    EXPECT_DOUBLE_EQ(r.delaiReprise(1), 0.3);
    EXPECT_DOUBLE_EQ(r.delaiReprise(2), 0.5);
    EXPECT_DOUBLE_EQ(r.delaiReprise(3), 1.0);
    EXPECT_DOUBLE_EQ(r.delaiMax, 6);
    EXPECT_DOUBLE_EQ(r.calmePretClaude, 0.8);
    LivreurTuning vide = n;
    vide.backoffs.clear();
    EXPECT_DOUBLE_EQ(vide.delaiReprise(2), 2);
}
