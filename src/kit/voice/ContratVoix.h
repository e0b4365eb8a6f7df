#pragma once

#include "kit/voice/OutilVoix.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// What a realtime voice session is given: its instruction and the tools it may call.
struct ContratVoix {
    QString instructions;
    QList<OutilVoix> outils;

    bool operator==(const ContratVoix &) const = default;

    // One JSON object per tool, in order: what the session configuration puts under "tools".
    QJsonArray outilsJSON() const;
};
