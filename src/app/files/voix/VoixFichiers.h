#pragma once

#include "files/ArbreTouche.h"
#include "files/voix/CrochetsFichiers.h"

#include <QString>
#include <QStringList>

#include <optional>

class AppState;

// The file orders carried out on the cockpit: which agent a name means, and what is opened,
// selected and said.
namespace VoixFichiers {

inline constexpr QStringView idFenetre = u"fichiers.fenetre";

// The files a loose name may open: only while the Files window is open, in front and holding a tree.
QStringList fichiersAuRegardNoms(AppState &app);
QList<AgentVise> agentsFichiersPalette(AppState &app);
std::optional<AgentVise> agentFichiersVise(AppState &app, const std::optional<QString> &nom);

void ouvrirFichiersALaVoix(AppState &app, const std::optional<QString> &nom);
void direFichiersALaVoix(AppState &app, const std::optional<QString> &nom);
void ouvrirFichierNommeALaVoix(AppState &app, const QString &chemin);
void epinglerApercuFichier(AppState &app);

// The palette's entry: locked on an agent (from its badge or its row) or following the gaze.
void ouvrirDepuisPalette(AppState &app, const std::optional<QString> &id);

// Plugs the hooks into the Files window's store and operations.
void brancher(AppState &app);

// What a tree says for the spoken sentence.
PhraseFichiers::Comptes comptes(const ArbreTouche &arbre);

} // namespace VoixFichiers
