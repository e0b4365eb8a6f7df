#pragma once

#include "memory/Skill.h"

#include <QString>

#include <optional>

class AppState;

// The skills by voice, named loosely: « désactive la skill revue ».
namespace SkillsVoix {
// The first skill whose name, else whose id, holds the folded name.
std::optional<Skill> skillNommee(const AppState &app, const QString &nom);
// On (true), off (false) or over (none); says what came of it.
void basculerSkillNommee(AppState &app, const QString &nom, std::optional<bool> actif);
} // namespace SkillsVoix
