#include "scenes/NavigationScenes.h"

#include "canvas/Choregraphe.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "scenes/ScenesDistantes.h"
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
    AppState &app = m_app;
    crochets.basculerScene = [&app](const QString &id) { OperationsScenes::basculerScene(app, id); };
    crochets.capturerSceneCourante = [&app] { OperationsScenes::capturerSceneCourante(app); };
    crochets.basculerGalerieScenes = [&app](std::optional<bool> montrer) {
        OperationsScenes::basculerGalerieScenes(app, montrer);
    };
    crochets.nouvelleSceneDossierParPanneau = [&app] { OperationsScenes::nouvelleSceneDossierParPanneau(app); };
    crochets.nouvelleSceneDistante = [&app](const QString &hote, const std::optional<QString> &dossier) {
        ScenesDistantes::de(app).nouvelleSceneDistante(hote, dossier);
    };
    crochets.fermerScene = [&app](const QString &id) { OperationsScenes::fermerScene(app, id); };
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
