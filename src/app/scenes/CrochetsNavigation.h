#pragma once

#include "shell/Crochet.h"

#include <QString>

#include <functional>
#include <optional>

// The scene operations that the gallery, the scene selector, the next-scene shortcut, the
// palette, the guide and the aviary call. Each does nothing until it is connected
// (`NavigationScenes::brancher`).
struct CrochetsNavigation {
    Crochet<void(const QString &sceneId)> basculerScene{"CrochetsNavigation::basculerScene"};
    Crochet<void()> capturerSceneCourante{"CrochetsNavigation::capturerSceneCourante"};
    // Shows (true), hides (false) or toggles (nothing) the gallery; showing captures first.
    Crochet<void(std::optional<bool>)> basculerGalerieScenes{"CrochetsNavigation::basculerGalerieScenes"};
    Crochet<void()> nouvelleSceneDossierParPanneau{"CrochetsNavigation::nouvelleSceneDossierParPanneau"};
    Crochet<void(const QString &hote, const std::optional<QString> &dossier)> nouvelleSceneDistante{
        "CrochetsNavigation::nouvelleSceneDistante"};
    Crochet<void(const QString &sceneId)> fermerScene{"CrochetsNavigation::fermerScene"};
};
