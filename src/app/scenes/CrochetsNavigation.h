#pragma once

#include <QString>

#include <functional>
#include <optional>

// The scene operations that the gallery, the scene selector, the next-scene shortcut, the
// palette, the guide and the aviary call. Each does nothing until it is connected
// (`NavigationScenes::brancher`).
struct CrochetsNavigation {
    std::function<void(const QString &sceneId)> basculerScene;
    std::function<void()> capturerSceneCourante;
    // Shows (true), hides (false) or toggles (nothing) the gallery; showing captures first.
    std::function<void(std::optional<bool>)> basculerGalerieScenes;
    std::function<void()> nouvelleSceneDossierParPanneau;
    std::function<void(const QString &hote, const std::optional<QString> &dossier)> nouvelleSceneDistante;
    std::function<void(const QString &sceneId)> fermerScene;
};
