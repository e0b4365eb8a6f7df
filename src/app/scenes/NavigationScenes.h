#pragma once

#include "scenes/CrochetsNavigation.h"

#include <QObject>

#include <optional>

class AppState;

// How the user moves between scenes from the views: the gallery's opening and closing, entering
// a scene from a card or the selector, the next scene. One per state, living as long as it;
// GUI thread only.
class NavigationScenes : public QObject {
    Q_OBJECT
public:
    static NavigationScenes &de(AppState &app);

    CrochetsNavigation crochets;

    // The palette, the guide and the selector's "Toutes les scènes…": captured, then shown.
    void montrerGalerie();
    // The menu item and Ctrl+Shift+O: a hidden gallery is captured first, then toggled.
    void basculerGalerieAuMenu();
    // The gallery's own Escape, close button and cards: hidden without capture.
    void cacherGalerie();
    // Hides the gallery, then enters the scene unless it is the current one.
    void entrerDepuisLaGalerie(const QString &sceneId);
    void basculerScene(const QString &sceneId);
    // Asks for a folder and goes to its scene.
    void nouvelleSceneDossier();

private:
    explicit NavigationScenes(AppState &app);
    // Connects the operations to the state; the one place they are set.
    void brancher();

    AppState &m_app;
};
