#pragma once

#include "brains/BrainTask.h"

#include <QString>

// Which brain serves each task: one brain id per task in the key file, and the user's global
// choice. Built afresh for each request, so an edit takes effect on the next one.
struct BrainConfig {
    QString routing;
    QString drafting;
    QString summary;
    QString composer;
    QString forge;
    QString choice = QStringLiteral("auto");

    // BRAIN_* from ~/brelvo/.env and "brainChoice" from the settings; trimmed and lower-cased.
    static BrainConfig load();
    // The override a task reads (extraction reads the summary one).
    QString champ(BrainTask tache) const;
    bool operator==(const BrainConfig &) const = default;
};
