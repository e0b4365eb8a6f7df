#include "scenes/LayoutStore.h"

#include "shell/AppLanguage.h"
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

// The main scene's name is the cockpit's, not the user's: a session saved in one language, or a
// switch of language, shows it in the language of the moment; a name the user gave stays.
TEST(LayoutStore, TheMainSceneIsNamedInTheLanguageOfTheMoment)
{
    const auto avant = Langue::override();
    struct Cas {
        AppLanguage langue;
        QString stocke, attendu;
    };
    const QList<Cas> cas = {
        {AppLanguage::Fr, "Main scene", "Scène principale"},
        {AppLanguage::Fr, "Scène principale", "Scène principale"},
        {AppLanguage::En, "Scène principale", "Main scene"},
        {AppLanguage::En, "Atelier du soir", "Atelier du soir"},
    };
    for (const Cas &c : cas) {
        Langue::setOverride(c.langue);
        LayoutStore geo;
        geo.setScenes({{.id = "principale", .nom = c.stocke}, {.id = "A", .nom = "Scène principale"}});
        EXPECT_EQ(geo.scenes().first().nom, c.attendu) << c.stocke.toStdString();
        EXPECT_EQ(geo.scenes().last().nom, "Scène principale") << "another scene's name is the user's";
        EXPECT_EQ(geo.sceneCourante().nom, c.attendu);
    }

    Langue::setOverride(AppLanguage::Fr);
    LayoutStore geo;
    EXPECT_EQ(geo.sceneCourante().nom, "Scène principale");
    QSignalSpy change(&geo, &LayoutStore::scenesChanged);
    Langue::setOverride(AppLanguage::En);
    geo.renommerDansLaLangue();
    EXPECT_EQ(geo.sceneCourante().nom, "Main scene");
    EXPECT_EQ(SceneWorkspace::principale().nom, "Main scene");
    EXPECT_EQ(change.count(), 1);
    geo.renommerDansLaLangue();
    EXPECT_EQ(change.count(), 1) << "nothing changed the second time";
    Langue::setOverride(avant);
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
