#include "scenes/NavigationScenes.h"

#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "state/AppState.h"
#include "state/CascadeEchap.h"

NavigationScenes &NavigationScenes::de(AppState &app)
{
    if (auto *n = app.findChild<NavigationScenes *>(QString(), Qt::FindDirectChildrenOnly))
        return *n;
    return *new NavigationScenes(app);
}

NavigationScenes::NavigationScenes(AppState &app) : QObject(&app), m_app(app)
{
    brancher();
    app.choregraphe().sources.basculerScene = [this](const QString &id) { basculerScene(id); };
    app.cascadeEchap().installer(
        CascadeEchap::Etape::galerieScenes, [&app] { return app.geo().galerieVisible(); },
        [this] { cacherGalerie(); });
}

void NavigationScenes::brancher()
{
    crochets.basculerGalerieScenes = [this](std::optional<bool> montrer) {
        LayoutStore &geo = m_app.geo();
        const bool cible = montrer.value_or(!geo.galerieVisible());
        if (cible && crochets.capturerSceneCourante)
            crochets.capturerSceneCourante();
        geo.setGalerieVisible(cible);
    };
}

void NavigationScenes::montrerGalerie()
{
    if (crochets.capturerSceneCourante)
        crochets.capturerSceneCourante();
    if (crochets.basculerGalerieScenes)
        crochets.basculerGalerieScenes(true);
}

void NavigationScenes::basculerGalerieAuMenu()
{
    if (!m_app.geo().galerieVisible() && crochets.capturerSceneCourante)
        crochets.capturerSceneCourante();
    if (crochets.basculerGalerieScenes)
        crochets.basculerGalerieScenes(std::nullopt);
}

void NavigationScenes::cacherGalerie() { m_app.geo().setGalerieVisible(false); }

void NavigationScenes::entrerDepuisLaGalerie(const QString &sceneId)
{
    cacherGalerie();
    if (sceneId != m_app.geo().sceneActive())
        basculerScene(sceneId);
}

void NavigationScenes::nouvelleSceneDossier()
{
    if (crochets.nouvelleSceneDossierParPanneau)
        crochets.nouvelleSceneDossierParPanneau();
}

void NavigationScenes::basculerScene(const QString &sceneId)
{
    if (crochets.basculerScene)
        crochets.basculerScene(sceneId);
}
