#include "shell/PremierVol.h"

#include "mainwindow/SurfaceStore.h"
#include "platform/UserDefaults.h"
#include "scenes/LayoutStore.h"
#include "scenes/OperationsScenes.h"
#include "shell/BrevetStore.h"
#include "shell/I18nCatalog.h"
#include "shell/Traduction.h"
#include "state/AppState.h"

namespace PremierVol {

namespace {

// The names the cockpit gives the tour's scene, in every language.
QStringList nomsDeLaScene()
{
    const QString cle = QString::fromUtf8(nomScene);
    return {cle, I18nCatalog::value(cle, QStringLiteral("en")).value_or(cle)};
}

} // namespace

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
    // Named in the interface language; one made earlier in the other language is the same scene.
    const QString nom = L(QString::fromUtf8(nomScene));
    const QStringList noms = nomsDeLaScene();
    const LayoutStore &geo = app.geo();
    const auto scene = std::find_if(geo.scenes().begin(), geo.scenes().end(),
                                    [&noms](const SceneWorkspace &s) { return noms.contains(s.nom); });
    if (scene == geo.scenes().end())
        OperationsScenes::nouvelleScene(app, nom, std::nullopt);
    else if (geo.sceneActive() != scene->id)
        OperationsScenes::basculerScene(app, QString(scene->id));
    app.fermerAccueil();
}

void nommerLaSceneDansLaLangue(AppState &app)
{
    const QString nom = L(QString::fromUtf8(nomScene));
    const QStringList noms = nomsDeLaScene();
    QList<SceneWorkspace> scenes = app.geo().scenes();
    for (SceneWorkspace &s : scenes)
        if (noms.contains(s.nom))
            s.nom = nom;
    app.geo().setScenes(std::move(scenes));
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
