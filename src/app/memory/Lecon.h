#pragma once

#include <QString>

// One lesson of the lessons folder, as far as prompts read it.
struct Lecon {
    QString titre;
    QString corps;
    bool operator==(const Lecon &) const = default;
};
