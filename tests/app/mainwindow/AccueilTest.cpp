#include "mainwindow/Accueil.h"
#include "shell/AppLanguage.h"

#include <gtest/gtest.h>

namespace {

SceneWorkspace scene(const QString &id, std::optional<QString> dossier = {}, std::optional<QString> hote = {},
                     std::optional<double> vueLe = {}, QStringList terminaux = {})
{
    SceneWorkspace s;
    s.id = id;
    s.nom = "Nom " + id;
    s.dossier = dossier;
    s.hote = hote;
    s.vueLe = vueLe;
    s.terminaux = terminaux;
    return s;
}

TEST(Accueil, Abreger)
{
    const QString home = "/Users/me/";
    struct Cas {
        const char *chemin;
        const char *attendu;
    };
    const QList<Cas> cas{{"/Users/me", "~"},      {"/Users/me/dev/app", "~/dev/app"}, {"/Users/meg/x", "/Users/meg/x"},
                         {"~/site", "~/site"},    {"  /Users/me/a\t", "~/a"},         {"   ", ""}};
    for (const auto &c : cas)
        EXPECT_EQ(Accueil::abreger(c.chemin, home), QString::fromUtf8(c.attendu)) << c.chemin;
    EXPECT_EQ(Accueil::abreger("/x", "/"), QStringLiteral("/x"));
}

TEST(Accueil, RecentScenes)
{
    Langue::setOverride(AppLanguage::Fr);
    const QList<SceneWorkspace> scenes{
        scene("vide"),                                             // nothing to show: dropped
        scene("vieille", "/home/me/vieux", {}, 100),
        scene("active", "/home/me/actif"),                         // never visited but active
        scene("recente", "/", {}, 300, {"t1", "t2", "t3"}),
        scene("distante", "~", "atlas", 200),
        scene("vivante", {}, {}, {}, {"t4"}),
    };
    const auto lignes = Accueil::recents(scenes, QStringLiteral("active"), {"t1", "t2", "t3", "t4"}, {"t2"},
                                         "/home/me", 3);
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[0], (LigneAccueil{"active", "actif", "~/actif", 0, false}));
    EXPECT_EQ(lignes[1], (LigneAccueil{"recente", "Scène", "/", 3, true}));
    EXPECT_EQ(lignes[2], (LigneAccueil{"distante", "Nom distante", "atlas · ~", 0, false}));

    // Never visited keeps the list order; a remote scene without a folder shows its host only.
    const auto autres = Accueil::recents({scene("x", {}, "h"), scene("y", "/a")}, std::nullopt, {}, {}, "/home/me", 3);
    ASSERT_EQ(autres.size(), 2);
    EXPECT_EQ(autres[0].chemin, QStringLiteral("h"));
    EXPECT_EQ(autres[1].id, QStringLiteral("y"));
    EXPECT_TRUE(Accueil::recents({scene("vide")}, std::nullopt, {}, {}, "/home/me", 3).isEmpty());
    Langue::setOverride(std::nullopt);
}

} // namespace
