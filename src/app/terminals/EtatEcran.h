#pragma once

#include <QString>

#include <optional>

// What a terminal's screen says of the agent.
enum class EtatEcran { travaille, feuVert, repos, inconnu };

QString toRaw(EtatEcran etat);
std::optional<EtatEcran> etatEcranFromRaw(const QString &brut);
