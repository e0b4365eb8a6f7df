#include "shell/PremierVol.h"

#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/BrevetStore.h"
#include "state/AppState.h"

namespace PremierVol {

void ouvrirLeBrevetSiCEstLHeure(AppState &app, std::optional<bool> drapeau)
{
    BrevetStore &brevet = BrevetStore::de(app);
    if (app.headless || app.demoSeed)
        return;
    const bool ouvrir =
        drapeau ? *drapeau : !UserDefaults::ouvrir()->value(QLatin1String(BrevetStore::cleFait)).toBool();
    if (!ouvrir)
        return;
    ouvrirLaSceneDuPremierVol(app);
    brevet.ouvrir(true);
}

void ouvrirLeBrevetSiCEstLHeure(AppState &app) { ouvrirLeBrevetSiCEstLHeure(app, BrevetStore::drapeauTest()); }

void ouvrirLaSceneDuPremierVol(AppState &app)
{
    const QString nom = QString::fromUtf8(nomScene);
    const LayoutStore &geo = app.geo();
    const auto scene =
        std::find_if(geo.scenes().begin(), geo.scenes().end(), [&nom](const SceneWorkspace &s) { return s.nom == nom; });
    if (scene == geo.scenes().end())
        OperationsScenes::nouvelleScene(app, nom, std::nullopt);
    else if (geo.sceneActive() != scene->id)
        OperationsScenes::basculerScene(app, QString(scene->id));
    app.fermerAccueil();
}

void demarrerTutoriel(AppState &app)
{
    ouvrirLaSceneDuPremierVol(app);
    BrevetStore::de(app).ouvrir(true);
}

void poserDansLaBarre(AppState &app, const QString &texte)
{
    SurfaceStore &surface = SurfaceStore::de(app);
    EtatSurface etat = surface.etat();
    etat.texte = texte;
    etat.surligne.reset();
    etat.replie = false;
    etat.toutMontrer = false;
    surface.setEtat(etat);
    surface.demanderFocus();
}

} // namespace PremierVol
