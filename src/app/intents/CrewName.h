#pragma once

#include "shell/AgentKind.h"

#include <QString>

// The spoken name of a crew role: the same French word in every interface language, since it
// is a name the user calls the role by.
QString crewName(AgentKind kind);
