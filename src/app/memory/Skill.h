#pragma once

#include <QString>

// One skill, as far as prompts read it: the block of text it adds.
struct Skill {
    QString bloc;
    bool operator==(const Skill &) const = default;
};
