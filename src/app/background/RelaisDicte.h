#pragma once

#include "background/ActionRelais.h"
#include "background/DeclencheurRelais.h"

#include <QString>

// A relay as the grammar understood it, before it is resolved against the open sessions.
struct RelaisDicte {
    QString source; // a terminal's name as folded by the grammar, or "la mission"
    bool surMission = false;
    DeclencheurRelais declencheur = DeclencheurRelais::fini;
    ActionRelais action{ActionRelais::Prevenir{}};
    bool operator==(const RelaisDicte &) const = default;
};
