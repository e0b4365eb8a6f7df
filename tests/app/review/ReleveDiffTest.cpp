// The diff of one file against HEAD, read from real git repositories.
#include "review/ReleveDiff.h"

#include "app/review/HorsDepotDeTest.h"
#include "kit/git/DepotTemporaire.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using wxtest::u8;

void script(const QString &chemin, const QByteArray &corps)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + corps);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QStringList lignes(const FichierDiff &diff, GenreLigneDiff genre)
{
    QStringList r;
    for (const HunkDiff &h : diff.hunks)
        for (const LigneDiff &l : h.lignes)
            if (l.genre == genre)
                r.append(l.texte);
    return r;
}

TEST(ReleveDiff, EachKindOfFileComesBackAsGitSeesIt)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("src/a.txt"), "un\ndeux\ntrois\n");
    depot.ecrire(QStringLiteral("stable.txt"), "rien ne change\n");
    depot.ecrire(QStringLiteral("parti.txt"), "adieu\n");
    depot.ecrire(QStringLiteral("-moins.txt"), "avant\n");
    depot.ecrire(u8("données é.txt"), "avant\n");
    depot.ecrire(QStringLiteral("ligne\nneuve.txt"), "avant\n");
    depot.valider();
    depot.ecrire(QStringLiteral("ligne\nneuve.txt"), "après\n");
    depot.ecrire(QStringLiteral("-neuf\nsur deux.txt"), "x\n");
    depot.ecrire(QStringLiteral("src/a.txt"), "un\nDEUX\ntrois\nquatre\n");
    depot.ecrire(QStringLiteral("-moins.txt"), "après\n");
    depot.ecrire(u8("données é.txt"), "après\n");
    QFile::remove(depot.racine + QStringLiteral("/parti.txt"));
    depot.ecrire(QStringLiteral("neuf.txt"), "a\nb\n");
    depot.ecrire(QStringLiteral("image.bin"), QByteArray("\x00\x01\x02\x00", 4));
    depot.ecrire(QStringLiteral("deux\nlignes.txt"), "neuf\n");

    const struct {
        QString chemin;
        std::optional<GenreFichierDiff> genre; // none: no diff
        QString nouveau;
        QStringList ajouts;
        QStringList retraits;
        ReleveDiff::SansDiff sans = ReleveDiff::SansDiff::rien; // why there is none
    } cas[] = {
        {QStringLiteral("src/a.txt"), GenreFichierDiff::modifie, QStringLiteral("src/a.txt"),
         {QStringLiteral("DEUX"), QStringLiteral("quatre")}, {QStringLiteral("deux")}},
        {QStringLiteral("-moins.txt"), GenreFichierDiff::modifie, QStringLiteral("-moins.txt"),
         {u8("après")}, {QStringLiteral("avant")}},
        {u8("données é.txt"), GenreFichierDiff::modifie, u8("données é.txt"), {u8("après")}, {QStringLiteral("avant")}},
        {QStringLiteral("ligne\nneuve.txt"), GenreFichierDiff::modifie, QStringLiteral("ligne\nneuve.txt"),
         {u8("après")}, {QStringLiteral("avant")}},
        {QStringLiteral("-neuf\nsur deux.txt"), GenreFichierDiff::cree, QStringLiteral("-neuf\nsur deux.txt"),
         {QStringLiteral("x")}, {}},
        {QStringLiteral("parti.txt"), GenreFichierDiff::supprime, QStringLiteral("parti.txt"), {}, {QStringLiteral("adieu")}},
        {QStringLiteral("neuf.txt"), GenreFichierDiff::cree, QStringLiteral("neuf.txt"),
         {QStringLiteral("a"), QStringLiteral("b")}, {}},
        {QStringLiteral("image.bin"), GenreFichierDiff::binaire, QStringLiteral("image.bin"), {}, {}},
        {QStringLiteral("deux\nlignes.txt"), GenreFichierDiff::cree, QStringLiteral("deux\nlignes.txt"),
         {QStringLiteral("neuf")}, {}},
        // Known to git and unchanged: nothing to show, not a whole new file.
        {QStringLiteral("stable.txt"), std::nullopt, {}, {}, {}},
        // Gone from the disk and never known to git.
        {QStringLiteral("jamais.txt"), std::nullopt, {}, {}, {}, ReleveDiff::SansDiff::disparu},
        {QStringLiteral("boucle.txt"), std::nullopt, {}, {}, {}, ReleveDiff::SansDiff::disparu},
    };
    ASSERT_TRUE(QFile::link(depot.racine + QStringLiteral("/boucle.txt"), depot.racine + QStringLiteral("/boucle.txt")));
    for (const auto &c : cas) {
        SCOPED_TRACE(c.chemin.toStdString());
        const auto diff = ReleveDiff::relever(depot.racine, depot.racine + u'/' + c.chemin, 10);
        ASSERT_EQ(diff.has_value(), c.genre.has_value());
        if (!diff) {
            EXPECT_EQ(diff.error(), c.sans);
            continue;
        }
        EXPECT_EQ(diff->genre, *c.genre);
        EXPECT_EQ(diff->nouveau, c.nouveau);
        EXPECT_EQ(lignes(*diff, GenreLigneDiff::ajout), c.ajouts);
        EXPECT_EQ(lignes(*diff, GenreLigneDiff::retrait), c.retraits);
    }
}

// Before the first commit there is no HEAD: every file, staged or not, is new and shows whole.
TEST(ReleveDiff, ARepositoryWithNoCommitShowsItsFilesAsAdded)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("pose.txt"), "un\ndeux\n");
    depot.ecrire(QStringLiteral("retouche.txt"), "avant\n");
    depot.git({QStringLiteral("add"), QStringLiteral("pose.txt"), QStringLiteral("retouche.txt")});
    depot.ecrire(QStringLiteral("retouche.txt"), "après\n");
    depot.ecrire(QStringLiteral("libre.txt"), "seul\n");

    const struct {
        QString chemin;
        QStringList ajouts;
    } cas[] = {
        {QStringLiteral("pose.txt"), {QStringLiteral("un"), QStringLiteral("deux")}},
        // The disk's text, not the staged one.
        {QStringLiteral("retouche.txt"), {u8("après")}},
        {QStringLiteral("libre.txt"), {QStringLiteral("seul")}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.chemin.toStdString());
        const auto diff = ReleveDiff::relever(depot.racine, depot.racine + u'/' + c.chemin, 10);
        ASSERT_TRUE(diff) << "no diff, reason " << int(diff.error());
        EXPECT_EQ(diff->genre, GenreFichierDiff::cree);
        EXPECT_EQ(diff->nouveau, c.chemin);
        EXPECT_EQ(lignes(*diff, GenreLigneDiff::ajout), c.ajouts);
        EXPECT_TRUE(lignes(*diff, GenreLigneDiff::retrait).isEmpty());
    }
}

TEST(ReleveDiff, ASubfolderAgentSeesItsFilesAndThoseOutsideItsFolder)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("app/x.txt"), "1\n");
    depot.ecrire(QStringLiteral("lib/y.txt"), "1\n");
    depot.valider();
    depot.ecrire(QStringLiteral("app/x.txt"), "2\n");
    depot.ecrire(QStringLiteral("lib/y.txt"), "3\n");
    depot.ecrire(QStringLiteral("app/z.txt"), "neuf\n");
    const QString racine = depot.racine + QStringLiteral("/app/");
    const auto x = ReleveDiff::relever(racine, depot.racine + QStringLiteral("/app/x.txt"), 10);
    ASSERT_TRUE(x);
    EXPECT_EQ(lignes(*x, GenreLigneDiff::ajout), QStringList{QStringLiteral("2")});
    const auto y = ReleveDiff::relever(racine, depot.racine + QStringLiteral("/lib/y.txt"), 10);
    ASSERT_TRUE(y);
    EXPECT_EQ(lignes(*y, GenreLigneDiff::ajout), QStringList{QStringLiteral("3")});
    const auto z = ReleveDiff::relever(racine, depot.racine + QStringLiteral("/app/z.txt"), 10);
    ASSERT_TRUE(z);
    EXPECT_EQ(z->genre, GenreFichierDiff::cree);
    EXPECT_EQ(z->nouveau, QStringLiteral("z.txt"));
    EXPECT_FALSE(ReleveDiff::relever(QStringLiteral("/"), depot.racine + QStringLiteral("/app/x.txt"), 10));
    EXPECT_FALSE(ReleveDiff::relever(QString(), depot.racine + QStringLiteral("/app/x.txt"), 10));
}

// An agent may write its repository's config: none of the programs it names there runs for a
// review, and the lines shown are the file's own.
TEST(ReleveDiff, NoProgramTheRepositoryNamesRuns)
{
    DepotTemporaire depot;
    const QString temoin = depot.racineHome + QStringLiteral("/a-tourne");
    const QString programme = depot.racineHome + QStringLiteral("/programme");
    script(programme, "echo \"$0 $*\" >> '" + temoin.toUtf8() + "'\necho CONVERTI\n");
    depot.ecrire(QStringLiteral(".gitattributes"), "*.txt diff=conv\n");
    depot.ecrire(QStringLiteral("a.txt"), "avant\n");
    depot.valider();
    for (const char *clef : {"core.fsmonitor", "diff.conv.textconv", "diff.external"})
        depot.git({QStringLiteral("config"), QString::fromLatin1(clef), programme});
    depot.ecrire(QStringLiteral("a.txt"), "après\n");
    depot.ecrire(QStringLiteral("b.txt"), "neuf\n");

    const auto a = ReleveDiff::relever(depot.racine, depot.racine + QStringLiteral("/a.txt"), 10);
    ASSERT_TRUE(a);
    EXPECT_EQ(lignes(*a, GenreLigneDiff::ajout), QStringList{u8("après")});
    const auto b = ReleveDiff::relever(depot.racine, depot.racine + QStringLiteral("/b.txt"), 10);
    ASSERT_TRUE(b);
    EXPECT_EQ(lignes(*b, GenreLigneDiff::ajout), QStringList{QStringLiteral("neuf")});
    EXPECT_FALSE(QFile::exists(temoin)) << "ran: " << [&] {
        QFile f(temoin);
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }();
}

// A git that hangs on the comparison with HEAD is ended after its time-out, and the fallback
// for an untracked file still runs.
TEST(ReleveDiff, AHangingGitIsEndedAndTheFallbackRuns)
{
    DepotTemporaire depot;
    depot.ecrire(QStringLiteral("base.txt"), "x\n");
    depot.valider();
    depot.ecrire(QStringLiteral("neuf.txt"), "ligne\n");
    const QString bin = depot.racineHome + QStringLiteral("/bin");
    QDir().mkpath(bin);
    script(bin + QStringLiteral("/git"),
           "for a in \"$@\"; do [ \"$a\" = HEAD ] && exec sleep 60; done\nexec /usr/bin/git \"$@\"\n");
    const QByteArray avant = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + avant);
    const auto remettre = qScopeGuard([&] { qputenv("PATH", avant); });

    QElapsedTimer chrono;
    chrono.start();
    const auto diff = ReleveDiff::relever(depot.racine, depot.racine + QStringLiteral("/neuf.txt"), 1);
    EXPECT_LT(chrono.elapsed(), 8000);
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->genre, GenreFichierDiff::cree);
}

// A folder outside any repository, or no git to run, is told apart from "no change": the
// untracked-file fallback must not show the file as created, whole.
TEST(ReleveDiff, NoRepositoryOrNoGitSaysWhichInsteadOfAWholeNewFile)
{
    const wxtest::HorsDepot h;
    const DepotTemporaire &depot = h.depot;
    const QString &hors = h.hors;
    const QString &vide = h.sansGit;

    const struct {
        const char *nom;
        QString racine;
        QString chemin;
        QByteArray path; // empty: the test's own; else put first
        ReleveDiff::SansDiff attendu;
    } cas[] = {
        {"plain folder", hors, hors + QStringLiteral("/b.txt"), {}, ReleveDiff::SansDiff::horsDepot},
        {"git missing in a repository", depot.racine, depot.racine + QStringLiteral("/a.txt"), vide.toUtf8(),
         ReleveDiff::SansDiff::gitAbsent},
        {"git missing in a plain folder", hors, hors + QStringLiteral("/b.txt"), vide.toUtf8(),
         ReleveDiff::SansDiff::gitAbsent},
    };
    const QByteArray avant = qgetenv("PATH");
    const auto remettre = qScopeGuard([&] { qputenv("PATH", avant); });
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        qputenv("PATH", c.path.isEmpty() ? avant : c.path + ':' + avant);
        const auto diff = ReleveDiff::relever(c.racine, c.chemin, 10);
        ASSERT_FALSE(diff) << "a diff of " << diff->hunks.size() << " hunk(s)";
        EXPECT_EQ(diff.error(), c.attendu);
    }
    qputenv("PATH", avant);
    EXPECT_TRUE(ReleveDiff::relever(depot.racine, depot.racine + QStringLiteral("/a.txt"), 10))
        << "the same repository with git found";
}

TEST(ReleveDiff, PathsAreMadeRelativeToTheRootWhenInsideIt)
{
    const struct {
        QString chemin;
        QString racine;
        QString relatif;
    } cas[] = {
        {QStringLiteral("/p/app/src/x.swift"), QStringLiteral("/p/app"), QStringLiteral("src/x.swift")},
        {QStringLiteral("/p/app/src/x.swift"), QStringLiteral("/p/app/"), QStringLiteral("src/x.swift")},
        {QStringLiteral("/p/app/src/x.swift"), QStringLiteral("/p/./lib/../app"), QStringLiteral("src/x.swift")},
        {QStringLiteral("/q/x"), QStringLiteral("/p/app"), QStringLiteral("/q/x")},
        {QStringLiteral("/p/application/x"), QStringLiteral("/p/app"), QStringLiteral("/p/application/x")},
        {QStringLiteral("/p/app/x"), QStringLiteral("/"), QStringLiteral("p/app/x")},
        {QStringLiteral("/p/app/x"), QString(), QStringLiteral("p/app/x")},
        {QStringLiteral("src/x"), QStringLiteral("/p/app"), QStringLiteral("src/x")},
        {QDir::homePath() + QStringLiteral("/w/x"), QStringLiteral("~/w"), QStringLiteral("x")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE((c.chemin + QStringLiteral(" in ") + c.racine).toStdString());
        EXPECT_EQ(ReleveDiff::relatif(c.chemin, c.racine), c.relatif);
    }
}

} // namespace
