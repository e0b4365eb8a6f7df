#pragma once

#include "brains/BrainError.h"

// What the cascade says of a failure when another brain takes over, and whether one more try
// with the same brain is worth it.
struct BrainFailure {
    QString label;
    bool transient = false;

    static BrainFailure classify(const ErreurCerveau &erreur);
    bool operator==(const BrainFailure &) const = default;
};
