#pragma once

#include <QString>
#include <QStringList>

// A reusable procedure the crew can be handed: `SKILL.md` in a folder of its own under the
// skills folder. Only enabled skills are ever chosen for a prompt.
struct Skill {
    QString id{}; // the folder's name
    QString nom{};
    QString description{};
    QStringList platforms{};
    QStringList requiresTools{};
    bool active = true;
    QString origine = QStringLiteral("humain"); // lower case: "humain", "agent", or as written
    QString corps{};
    QString chemin{}; // the SKILL.md it was read from; empty for a skill made in memory

    // The block that stands for the skill in a prompt.
    QString bloc() const;
    bool operator==(const Skill &) const = default;
};
