#pragma once

#include "memory/Skill.h"

#include <QList>

#include <expected>
#include <optional>

// The skills folder: one folder per skill, named after its id, holding its SKILL.md.
struct SkillsDossier {
    QString racine;

    // Every skill, by name (case-insensitive, stable). An unreadable folder has none.
    QList<Skill> toutes() const;
    std::optional<Skill> skill(const QString &id) const;
    // Writes the skill's SKILL.md, replacing it: its path, or why it failed.
    std::expected<QString, QString> ecrire(const Skill &skill) const;
    // Flips the enabled flag on disk: the new flag, or nothing.
    std::optional<bool> basculer(const QString &id) const;
};
