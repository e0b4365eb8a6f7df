#pragma once

#include "files/FichiersStore.h"

#include <QString>

class AppState;

// What the user does inside the Files window once it shows a tree: select and preview a file,
// fold the preview, pin it as a card, fold folders, switch tabs. GUI thread.
namespace SelectionFichiers {

void selectionnerFichier(AppState &app, const QString &chemin);
void chargerApercuFichier(AppState &app);
void basculerApercuFichiers(AppState &app);
void epinglerApercuFichier(AppState &app);
void fermerCarteFichier(AppState &app, const QString &id);
void rechargerCartesFichiers(AppState &app, const QString &chemin);
void basculerDossierFichiers(AppState &app, const QString &chemin);
void choisirOngletFichiers(AppState &app, OngletFichiers onglet);
// A file pinned as plain text whatever its kind: what an agent names is read, never run.
void montrerEnTexte(AppState &app, const QString &chemin);

} // namespace SelectionFichiers
