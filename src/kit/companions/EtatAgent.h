#pragma once

#include <QString>

namespace ComptesRendusVoix {

// One session on the phone (or an agent on the Mac) and its short state.
struct EtatAgent {
    QString nom;
    QString etat;
    bool operator==(const EtatAgent &) const = default;
};

} // namespace ComptesRendusVoix
