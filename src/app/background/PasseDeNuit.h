#pragma once

#include "background/VeilleLogic.h"

#include <QCoroTask>

#include <functional>

class AppState;

// One pass over the crew's backlog when the night begins: resume what was suspended while a
// brain has room in its window, distil what finished, review what waits in review. GUI thread.
namespace PasseDeNuit {
// Once per night: nothing when the night is off, has no log, or a pass already runs.
QCoro::Task<void> nightHuntBacklogPass(AppState &app);
QCoro::Task<void> veillePasse(AppState &app);
QCoro::Task<QList<BrainQuota>> veilleQuotas(AppState &app);
} // namespace PasseDeNuit
