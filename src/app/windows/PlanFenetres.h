#pragma once

#include <QString>

#include <optional>

// How the canvas windows are arranged; stored and sent as its raw value (the case name).
enum class PlanFenetres { Grille, Colonnes, Scene, PreviewAgents };

QString toRaw(PlanFenetres plan);
std::optional<PlanFenetres> planFenetresFromRaw(const QString &raw); // exact raw value only

namespace PlansFenetres {
inline constexpr PlanFenetres tous[] = {PlanFenetres::Grille, PlanFenetres::Colonnes, PlanFenetres::Scene,
                                        PlanFenetres::PreviewAgents};
QString libelle(PlanFenetres plan); // in the interface language, at each call
QString detail(PlanFenetres plan);  // in the interface language, at each call
} // namespace PlansFenetres
