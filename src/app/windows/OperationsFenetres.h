#pragma once

#include "shell/AgentKind.h"
#include "windows/PlanFenetres.h"

#include <QString>

#include <optional>

class AppState;

// What the user, the voice, the palette, the aviary and the door do to the windows: open and
// close the crew's windows, turn them over, choose the plan, show the plan selector and the
// aviary, and bring forward a node picked in the aviary. Each applies the pure transitions of
// FenetreMachine, keeps the other stores in step and asks for the layout it needs.
namespace OperationsFenetres {

// Opens the role's window, or only focuses it when it is open; `reason` names the layout asked for.
void ouvrirFenetre(AppState &app, AgentKind kind, const QString &reason);
void fermerFenetre(AppState &app, AgentKind kind);
void fermerToutesLesFenetres(AppState &app);
void retournerFenetre(AppState &app, AgentKind kind);
void retournerToutesLesFenetres(AppState &app);
// Every crew window and every terminal on the same face; false when there is none.
bool poserVersoDeLaFlotte(AppState &app, bool verso);
// The plan, chosen by the user (here and in the active scene); a visible `vedette` leads it.
void appliquerPlan(AppState &app, PlanFenetres plan, const std::optional<QString> &vedette = std::nullopt);
void activerPlanAuto(AppState &app);
// Shows or hides (given value) or toggles (none).
void basculerSelecteurPlan(AppState &app, std::optional<bool> visible = std::nullopt);
void basculerVoliere(AppState &app, std::optional<bool> visible = std::nullopt);
void ouvrirDepuisVoliere(AppState &app, const QString &id);

// The menu's aviary and stage items, and the Escape key's plan-selector and stage steps.
void brancher(AppState &app);

// The scene that keeps this node (a terminal, or a crew window by its role); none when no
// scene names it.
std::optional<QString> sceneDuNoeud(const AppState &app, const QString &id);

} // namespace OperationsFenetres
