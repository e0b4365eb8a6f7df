#include "kit/companions/ScenesMiroir.h"

#include <gtest/gtest.h>

namespace {

using A = PlateauMac::AncrageAgent;

PlateauMac plateau()
{
    PlateauMac p;
    p.scene = "Atelier";
    p.autresScenes = {"Revue", " revue", "ATELIER", "  ", "Économie", "economie ", "Nuit "};
    p.ancrages = {
        {"Merlin", "Atelier", "harlune-claude", ""},
        {"Milan", "atelier ", "harlune-codex", "banc"},
        {"Notes", "Atelier", "", ""},
        {"Harfang", "Revue", "harlune-claude", "Bânc"},
        {"Zoé", "", "harlune-aider", ""},
        {"Orphelin", "", "", ""},
    };
    return p;
}

TEST(ScenesMiroir, ListsEachSceneOnceTheVisibleOneFirst)
{
    EXPECT_EQ(ScenesMiroir::liste(plateau()), (QList<SceneMac>{{"Atelier", true}, {"Revue", false},
                                                                {"Économie", false}, {"Nuit", false}}));
    PlateauMac sansScene = plateau();
    sansScene.scene.clear();
    EXPECT_EQ(ScenesMiroir::liste(sansScene), (QList<SceneMac>{{"Revue", false}, {"ATELIER", false},
                                                                {"Économie", false}, {"Nuit", false}}));
    EXPECT_EQ(ScenesMiroir::liste(std::nullopt), QList<SceneMac>{});
}

TEST(ScenesMiroir, CountsAndListsTheAgentsOfAScene)
{
    struct Cas {
        QString scene;
        int compte;
        QStringList agents;
    };
    const Cas cas[] = {
        {"Atelier", 3, {"Merlin", "Milan"}},
        {" atélier", 3, {"Merlin", "Milan"}},
        {"Revue", 1, {"Harfang"}},
        {"", 2, {}},
        {"Inconnue", 0, {}},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(ScenesMiroir::compte(c.scene, plateau()), c.compte) << c.scene.toStdString();
        QStringList agents;
        for (const A &a : ScenesMiroir::agentsDe(c.scene, plateau()))
            agents << a.nom;
        EXPECT_EQ(agents, c.agents) << c.scene.toStdString();
    }
    EXPECT_EQ(ScenesMiroir::compte("Atelier", std::nullopt), 0);
    EXPECT_TRUE(ScenesMiroir::agentsDe("Atelier", std::nullopt).isEmpty());
}

TEST(ScenesMiroir, PlacesASessionByItsNameAndHost)
{
    const QString mac = "mac";
    struct Cas {
        const char *tmux;
        const char *hote;
        std::optional<QString> scene;
    };
    const Cas cas[] = {
        {"harlune-claude", "mac", QStringLiteral("Atelier")},   // no host on the anchor: the door's host
        {"harlune-claude", " MAC ", QStringLiteral("Atelier")},
        {"harlune-claude", "banc", QStringLiteral("Revue")},     // "Bânc" matches by key
        {"harlune-codex", "banc", QStringLiteral("atelier ")},
        {"harlune-codex", "mac", std::nullopt},                  // known, but on another host
        {"Harlune-claude", "mac", std::nullopt},                 // tmux names are not folded
        {"harlune-aider", "mac", std::nullopt},                  // its anchor has no scene
        {"", "mac", std::nullopt},
        {"harlune-gemini", "mac", std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(ScenesMiroir::sceneDe(c.tmux, c.hote, plateau(), mac), c.scene) << c.tmux << " on " << c.hote;
    EXPECT_EQ(ScenesMiroir::sceneDe("harlune-claude", "mac", std::nullopt, mac), std::nullopt);
}

TEST(ScenesMiroir, KeepsAScenesTerminalsAndThoseTheBoardDoesNotPlace)
{
    struct Terminal {
        QString nom, tmux, hote;
        bool operator==(const Terminal &) const = default;
    };
    const QList<Terminal> terminaux = {{"Merlin", "harlune-claude", "mac"},
                                       {"Harfang", "harlune-claude", "banc"},
                                       {"Milan", "harlune-codex", "banc"},
                                       {"Inconnu", "harlune-gemini", "ailleurs"}};
    const auto ancrage = [](const Terminal &t) {
        return ScenesMiroir::Ancrage{t.tmux, t.hote};
    };
    auto garder = [&](const std::optional<QString> &scene, const std::optional<PlateauMac> &p) {
        QStringList noms;
        for (const Terminal &t : ScenesMiroir::retenir(terminaux, scene, p, QStringLiteral("mac"), ancrage))
            noms << t.nom;
        return noms;
    };
    EXPECT_EQ(garder(QStringLiteral("ATELIER"), plateau()), (QStringList{"Merlin", "Milan", "Inconnu"}));
    EXPECT_EQ(garder(QStringLiteral("Revue"), plateau()), (QStringList{"Harfang", "Inconnu"}));
    EXPECT_EQ(garder(QStringLiteral("Personne"), plateau()), (QStringList{"Inconnu"}));
    const QStringList tous = {"Merlin", "Harfang", "Milan", "Inconnu"};
    EXPECT_EQ(garder(std::nullopt, plateau()), tous);
    EXPECT_EQ(garder(QString(), plateau()), tous);
    EXPECT_EQ(garder(QStringLiteral("Atelier"), std::nullopt), tous);
}

} // namespace
