#pragma once

#include "memory/Skill.h"

#include <QList>

#include <optional>

// Skill files, names and choice. Pure; any thread.
namespace Skills {

Skill parse(const QString &texte, const QString &id, const QString &chemin);
QString markdown(const Skill &skill);
// The folder name for a skill name: its folded words joined with "-", at most 48 characters.
QString identifiant(const QString &nom);
// At most `k` enabled skills matching a request, best first.
QList<Skill> selection(const QList<Skill> &skills, const QString &requete, qsizetype k);
// The skill name a sentence asks for ("fais-en une skill …"), or nothing.
std::optional<QString> demandeDeSkill(const QString &texte);

} // namespace Skills
