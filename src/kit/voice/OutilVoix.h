#pragma once

#include "kit/voice/ParamVoix.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// One function tool: a realtime voice tool, a control-door verb, an MCP tool.
struct OutilVoix {
    QString nom;
    QString description;
    QList<ParamVoix> parametres; // every form of the tool lists them in this order

    bool operator==(const OutilVoix &) const = default;

    // The form a realtime provider takes: {"type": "function", "name", "description",
    // "parameters": {"type": "object", "properties", "required"}}.
    QJsonObject json() const;
};
