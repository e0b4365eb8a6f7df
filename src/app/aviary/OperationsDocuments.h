#pragma once

#include "aviary/RefEnvoi.h"
#include "windows/FenetreDoc.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class AppState;

// The document windows' operations as the canvas, the voice, the palette and the door call them.
namespace OperationsDocuments {

QString ouvrirDocument(AppState &app, const std::optional<QUrl> &url, const QString &raison);
void majTexteDocument(AppState &app, const QString &docId, const QString &texte);
void basculerEditionDocument(AppState &app, const QString &docId);
bool enregistrerDocument(AppState &app, const QString &docId);
// False when the window stays: it is not open, or its text could not be written.
bool fermerDocument(AppState &app, const QString &docId);
std::optional<FenetreDoc> docFocus(const AppState &app);
void recharger(AppState &app, const QString &docId, const QString &disque);
void accepterRechargement(AppState &app, const QString &docId);
// Shows the open panel; false when there is no view to show it in.
bool ouvrirDocumentParPanneau(AppState &app);
// The file the open panel gave: a document text opens, anything else is refused aloud.
void ouvrirDepuisPanneau(AppState &app, const std::optional<QUrl> &url);

QString dossierDocumentsDicte(const AppState &app);
std::optional<QString> creerDocumentNomme(AppState &app, const QString &nom);
void ecrireDansDocument(AppState &app, const QString &texte);
void ajouterTachesDocument(AppState &app, const QStringList &taches);
void lireDocumentAVoixHaute(AppState &app);
void envoyerReferencesDocument(AppState &app, const QList<RefEnvoi> &envois, bool cocher);

} // namespace OperationsDocuments
