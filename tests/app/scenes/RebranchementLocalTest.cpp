#include "scenes/DossiersScene.h"
#include "scenes/RebranchementLocal.h"

#include "support/ImpressionQt.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Noms = QStringList;

TEST(RebranchementLocal, MergesOpenSessionsFirstThenTheRememberedOnesStillAlive)
{
    struct Cas {
        const char *quoi;
        Noms memorises, ouverts;
        std::optional<QSet<QString>> vivants;
        Noms attendu;
    };
    const Cas cas[] = {
        {"live ones kept", {"a", "b", "c"}, {"c", "d"}, QSet<QString>{"a", "c"}, {"c", "d", "a"}},
        {"liveness unknown keeps all", {"a", "b", "c"}, {"c", "d"}, std::nullopt, {"c", "d", "a", "b"}},
        {"open repeats stay", {}, {"x", "x"}, std::nullopt, {"x", "x"}},
        {"remembered repeats once", {"a", "a"}, {}, std::nullopt, {"a"}},
        {"nothing alive", {"a"}, {}, QSet<QString>{}, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        EXPECT_EQ(RebranchementLocal::fusionner(c.memorises, c.ouverts, c.vivants), c.attendu);
    }
}

TEST(RebranchementLocal, AThreadLivesAsLongAsItsSessionNameAndTheLatestSeenWins)
{
    const QMap<QString, QString> memorises{{"harlune-claude", "ancien"}, {"harlune-claude-2", "parti"}};
    const QMap<QString, QString> vus{{"harlune-claude", "neuf"}, {"harlune-claude-3", "ailleurs"}};
    const QMap<QString, QString> attendu{{"harlune-claude", "neuf"}};
    EXPECT_EQ(RebranchementLocal::fusionnerFils(memorises, vus, {"harlune-claude"}), attendu);
    EXPECT_TRUE(RebranchementLocal::fusionnerFils(memorises, vus, {}).isEmpty());
}

TEST(RebranchementLocal, ReadsThePaneListingFirstPaneFirst)
{
    const QString sortie = QStringLiteral("harlune-claude\t/a/b\n"
                                          "harlune-claude\t/ailleurs\n"   // second pane: ignored
                                          "sans-tab\n"
                                          "\t\n"
                                          "vide\t   \n"
                                          "\tdevant\t/x  \n"               // leading tab skipped
                                          "harlune-codex\t/c/d   \n"
                                          "\n");
    const QMap<QString, QString> attendu{{"harlune-claude", "/a/b"}, {"devant", "/x"}, {"harlune-codex", "/c/d"}};
    EXPECT_EQ(RebranchementLocal::cwdParTmux(sortie), attendu);
    EXPECT_TRUE(RebranchementLocal::cwdParTmux(QString()).isEmpty());
}

SceneWorkspace sceneLocale(const QString &id, std::optional<QString> dossier, Noms tmux,
                           std::optional<QString> hote = {})
{
    SceneWorkspace s;
    s.id = id;
    s.nom = id;
    s.dossier = std::move(dossier);
    s.hote = std::move(hote);
    s.tmuxLocaux = std::move(tmux);
    return s;
}

TEST(RebranchementLocal, ASessionSeveralScenesClaimStaysWithTheFirstSceneHoldingItsFolder)
{
    struct Cas {
        const char *quoi;
        QList<SceneWorkspace> scenes;
        QMap<QString, QString> cwd;
        QList<Noms> attendu;
    };
    const QString t = QStringLiteral("harlune-claude");
    const Cas cas[] = {
        {"first containing folder owns",
         {sceneLocale("A", "/a", {t}), sceneLocale("B", "/a/b", {t})},
         {{t, "/a/b/c"}},
         {{t}, {}}},
        {"only the exact folder qualifies",
         {sceneLocale("A", "/ab", {t}), sceneLocale("B", "/a/b/", {t, t})},
         {{t, "/a/b"}},
         {{}, {t, t}}},
        {"a remote scene never owns but loses",
         {sceneLocale("R", "/a", {t}, "nas"), sceneLocale("L", "/a", {t})},
         {{t, "/a"}},
         {{}, {t}}},
        {"no owner leaves the name",
         {sceneLocale("A", "/x", {t}), sceneLocale("B", std::nullopt, {t})},
         {{t, "/a"}},
         {{t}, {t}}},
        {"no folder map changes nothing",
         {sceneLocale("A", "/a", {t}), sceneLocale("B", "/a", {t})},
         {},
         {{t}, {t}}},
        {"a name one scene holds is left", {sceneLocale("A", "/z", {t})}, {{t, "/a"}}, {{t}}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        const QList<SceneWorkspace> resultat = RebranchementLocal::uniquifierTmuxLocaux(c.scenes, c.cwd);
        QList<Noms> noms;
        for (const SceneWorkspace &s : resultat)
            noms.append(s.tmuxLocaux);
        EXPECT_EQ(noms, c.attendu);
    }
}

TEST(RebranchementLocal, OnlySessionsNoWindowShowsHereAreToReopen)
{
    const QSet<QString> ouverts{"local:a", "nas:b"};
    EXPECT_EQ(RebranchementLocal::aRebrancher({"a", "b", "c", "c"}, ouverts), (Noms{"b", "c", "c"}));
    EXPECT_TRUE(RebranchementLocal::aRebrancher({"a"}, ouverts).isEmpty());
}

TEST(DossiersScene, CandidatesComeFromThePathElseBesideTheLastFolderThenHomeAndProjectFolders)
{
    const QString home = QDir::homePath();
    struct Cas {
        const char *quoi;
        QString nom, base;
        Noms attendu;
    };
    const Cas cas[] = {
        {"blanks", " \t ", "/w/p", {}},
        {"tilde path", " ~/src/app/ ", "/w/p", {home + "/src/app"}},
        {"absolute path", "/opt/x//", "/w/p", {"/opt/x"}},
        {"plain name",
         "alpha",
         "/w/p",
         {"/w/p/alpha", "/w/alpha", home + "/alpha", home + "/Documents/alpha", home + "/Developer/alpha",
          home + "/Desktop/alpha", home + "/Projects/alpha", home + "/Code/alpha", home + "/dev/alpha",
          home + "/src/alpha"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.quoi);
        EXPECT_EQ(DossiersScene::candidats(c.nom, c.base, home), c.attendu);
    }
    // With the home folder as base, the home candidate comes once, first.
    const Noms depuisMaison = DossiersScene::candidats(QStringLiteral("alpha"), home, home);
    EXPECT_EQ(depuisMaison.first(), home + "/alpha");
    EXPECT_EQ(depuisMaison.count(home + "/alpha"), 1);
}

} // namespace
