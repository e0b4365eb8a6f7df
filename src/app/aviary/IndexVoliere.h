#pragma once

#include "aviary/RechercheVoliere.h"
#include "intents/SourcesMonde.h"
#include "scenes/RecetteScene.h"
#include "scenes/SceneWorkspace.h"
#include "shell/AgentKind.h"
#include "terminals/SessionTerminal.h"
#include "windows/FenetreDoc.h"
#include "windows/SurfaceUtilitaire.h"

#include <optional>

class AppState;

// How each thing the cockpit holds becomes an aviary search entry, and the whole index read
// from the stores at each call.
namespace IndexVoliere {

// The last component of a path, trailing slashes aside.
QString dernierComposant(const QString &chemin);

EntreeVoliere terminal(const SessionTerminal &s, const std::optional<SceneWorkspace> &scene);
EntreeVoliere conversation(const SourcesMonde::CarteChat &carte);
EntreeVoliere document(const FenetreDoc &d);
EntreeVoliere utilitaire(SurfaceUtilitaire u);
EntreeVoliere agent(AgentKind kind, const QString &titreVivant);
EntreeVoliere scene(const SceneWorkspace &w, const QString &sceneActive);
EntreeVoliere recette(const RecetteScene &r);
// « nom — n fenêtre(s) · plan », the recipe's line in the results and in its approval.
QString detailRecette(const RecetteScene &r);

QList<EntreeVoliere> construire(AppState &app);

} // namespace IndexVoliere
