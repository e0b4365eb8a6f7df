#pragma once

#include "files/FichiersStore.h"

#include <QList>
#include <QString>

#include <optional>

class AppState;

// The Files window's operations on the application state: opening and closing it, which
// agent it follows, and the refresh of that agent's tree in the background. GUI thread.
namespace FenetreFichiers {

// Terminals, then headless cards, then Hermes chat cards, each in its store's order.
QList<AgentFichiers> agentsFichiers(const AppState &app);
// The lock, else the focused window's agent, else the one shown last, else the first.
std::optional<AgentFichiers> agentFichiers(const AppState &app);

void ouvrirFenetreFichiers(AppState &app, const std::optional<QString> &sur, const QString &reason);
void fermerFenetreFichiers(AppState &app);
void basculerVerrouFichiers(AppState &app);
void rafraichirFichiers(AppState &app, bool force);
// Installs a tree computed for `agent` when that agent is still the one shown.
void poserArbreFichiers(AppState &app, const ArbreTouche &arbre, const QString &agent, bool vuDuFlux,
                        quint64 demande = 0, std::optional<EtatVideFichiers> sansReleve = std::nullopt);
void surveillerChantierFichiers(AppState &app, const AgentFichiers &agent);
// Follows the focus at once: a window of another agent focused while the Files window is
// open refreshes it for that agent, never showing it over the previous agent's tree.
void brancher(AppState &app);

// Plugs the selection operations into the hooks the file orders and the produced-file button
// call (the file orders plug in the rest).
void brancherCrochets(AppState &app);

// A closed card's files: out of the journals, the sums, the lock and the window.
void oublierFichiersDe(AppState &app, const QString &session);

// The tree of one agent as the refresh computes it, off the GUI thread.
struct Calcul {
    ArbreTouche arbre;
    bool vuDuFlux = false;
    std::optional<EtatVideFichiers> sansReleve; // why the folder's git survey gave nothing
};
Calcul calculer(const QString &id, const QString &chantier, NatureSourceFichiers nature, const QString &base,
                const QDateTime &maintenant);

} // namespace FenetreFichiers
