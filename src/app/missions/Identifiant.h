#pragma once

#include <QString>

// Ids of missions, tasks and criteria: a UUID in its standard text form, upper case, as the
// saved sessions have always held them.
namespace Identifiant {
QString nouveau();
}
