#pragma once

#include "scenes/RecetteScene.h"

#include <QList>
#include <QString>

#include <optional>

class AppState;
class RecettesStore;

// The recipe verbs of the cockpit: save the active scene as a recipe (by voice or from the
// editor), list them aloud, replay one into a new scene, delete one once the user agrees.
// Each reports itself through the history, a toast and speech. GUI thread only.
namespace OperationsRecettes {

// The cockpit's one recipe store, made at first use with the user's home folder.
RecettesStore &recettes(AppState &app);
// The store made afresh on another home folder (tests).
RecettesStore &installer(AppState &app, const QString &home);

std::optional<RecetteScene> sauverRecette(AppState &app, const QString &nom);
std::optional<RecetteScene> sauverRecetteEditee(AppState &app, const QString &nom,
                                                const QList<FenetreRecette> &fenetres);
void listerRecettes(AppState &app);
// True when a recipe matched and was replayed.
bool ouvrirRecette(AppState &app, const QString &nom);
// The recipe replayed as it is, already resolved.
bool rejouerRecette(AppState &app, const RecetteScene &recette);
// Only asks: the recipe goes when the user approves the held action.
void supprimerRecette(AppState &app, const QString &nom);

// The recipe of the active scene as it stands, under that name (the editor's photograph and
// the savers' capture).
RecetteScene photographier(AppState &app, const QString &nom);

} // namespace OperationsRecettes
