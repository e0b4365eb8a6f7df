#include "scenes/LayoutStore.h"

#include "support/ImpressionQt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(LayoutStore, StartsWithTheMainSceneAloneAndActive)
{
    LayoutStore geo;
    EXPECT_EQ(geo.canvasOffset(), QPointF(0, 0));
    EXPECT_EQ(geo.canvasScale(), 1.0);
    EXPECT_TRUE(geo.positions().isEmpty() && geo.sizes().isEmpty() && geo.slotJitter().isEmpty());
    EXPECT_TRUE(geo.cardColumn.isEmpty() && geo.cardOrder.isEmpty());
    EXPECT_EQ(geo.scenes(), QList<SceneWorkspace>{SceneWorkspace::principale()});
    EXPECT_EQ(geo.sceneActive(), "principale");
    EXPECT_FALSE(geo.galerieVisible());
    EXPECT_FALSE(geo.reduceMotion);
}

TEST(LayoutStore, TheActiveSceneAccessorsFallBackOnTheMainScene)
{
    LayoutStore geo;
    const HoteSSH nas{"nas", "me@nas", {}, HoteSSH::Origine::fichier};
    geo.setScenes({
        {.id = "L", .nom = "locale", .dossier = "/srv/api/"},
        {.id = "N", .nom = "nue"},
        {.id = "R", .nom = "distante", .dossier = "/srv/api", .hote = "nas"},
        {.id = "P", .nom = "perdue", .hote = "ancien"},
    });

    geo.setSceneActive("ailleurs");
    EXPECT_EQ(geo.sceneCourante(), SceneWorkspace::principale());
    EXPECT_EQ(geo.dossierDeSceneCourante(), std::nullopt);

    geo.setSceneActive("L");
    EXPECT_EQ(geo.dossierDeSceneCourante(), "/srv/api");
    EXPECT_EQ(geo.hoteDeSceneCourante({nas}), std::nullopt);
    geo.setSceneActive("N");
    EXPECT_EQ(geo.dossierDeSceneCourante(), std::nullopt);
    geo.setSceneActive("R");
    EXPECT_EQ(geo.dossierDeSceneCourante(), std::nullopt) << "a remote scene has no local folder";
    EXPECT_EQ(geo.hoteDeSceneCourante({nas}), nas);
    geo.setSceneActive("P");
    EXPECT_EQ(geo.hoteDeSceneCourante({nas}), std::nullopt) << "its host left the table";

    // The accessor hands out a copy.
    SceneWorkspace copie = geo.sceneCourante();
    copie.nom = "autre";
    EXPECT_EQ(geo.sceneCourante().nom, "perdue");
}

// A write given no animation takes the one of the operation around it; an explicit one wins.
TEST(LayoutStore, WritesTakeTheAmbientAnimationUnlessGivenTheirOwn)
{
    LayoutStore geo;
    QSignalSpy positions(&geo, &LayoutStore::positionsChanged);
    geo.setPosition("a", {1, 2});
    EXPECT_EQ(geo.animationPositions(), AnimationLayout::aucune());
    {
        LayoutStore::Ambiance ressort(geo, AnimationLayout::ressort(0.38, 0.92));
        geo.setPositions({{"a", {3, 4}}});
        EXPECT_EQ(geo.animationPositions(), AnimationLayout::ressort(0.38, 0.92));
        geo.setCamera({0, 0}, 2, AnimationLayout::aucune());
        EXPECT_EQ(geo.animationCamera(), AnimationLayout::aucune());
    }
    geo.setPositions({{"a", {5, 6}}}, AnimationLayout::easeOut(0.25));
    EXPECT_EQ(geo.animationPositions(), AnimationLayout::easeOut(0.25));
    geo.setPositions({{"a", {5, 6}}});
    EXPECT_EQ(positions.count(), 3) << "an unchanged map announces nothing";
    EXPECT_EQ(geo.animationPositions().pourVue().value("dureeMs"), 250);
}

} // namespace
