#pragma once

#include "windows/SurfaceUtilitaire.h"

#include <QString>
#include <QUrl>

#include <optional>

class AppState;

// The two utility tiles (focus music and the browser) shown and hidden on the canvas, a web
// page opened in the browser tile, and the camera taken to a family of windows.
namespace TuilesUtilitaires {

// Nothing when the tile is already in the requested state.
void setFocus(AppState &app, bool visible);
void setBrowser(AppState &app, bool visible);
// Gives the tile's node a window rank, or takes the node off the canvas: its rank, position,
// size, pin and focus.
void ouvrirTuileUtilitaire(AppState &app, SurfaceUtilitaire surface, bool ouvrir);
// An empty announcement opens the page silently.
void openWebInCard(AppState &app, const QUrl &url, const std::optional<QString> &announce = std::nullopt);
// "crew", "missions", "memoire", "notes" (compared exactly); any other name resets the camera.
void focusCible(AppState &app, const QString &cible);

} // namespace TuilesUtilitaires
