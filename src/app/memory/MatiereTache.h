#pragma once

#include "shell/AgentKind.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a closed crew task leaves behind, the material of its memory card.
struct MatiereTache {
    QString tacheId{};
    QString missionId{};
    QString titre{};
    QString missionTitre{};
    AgentKind agent = AgentKind::Codeur;
    QStringList journal{};    // work-log lines
    QString resultat{};       // result or reason, possibly empty
    QStringList artefacts{};  // names of the task's output files
    double duree = 0;       // seconds
    QDateTime closeA{};

    bool operator==(const MatiereTache &) const = default;
};
