#pragma once

#include "mcp/MCPTool.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// The card that shows one tool's result on the canvas.
struct ToolResultCardModel {
    QUuid id;
    QString toolQualified;
    std::optional<QString> title; // the router's intent, when it gave one
    QString text;                 // as prettify() returns it
    std::optional<QString> summary;
    QDateTime time;

    // A JSON object or array comes back indented, keys sorted; any other text as it came.
    static QString prettify(const QString &texte);
    bool operator==(const ToolResultCardModel &) const = default;
};

// A guarded tool call held for the user's green light.
struct PendingToolCall {
    QUuid id;
    MCPTool tool;
    QString argsJSON; // already repaired
    QString requestText;
    std::optional<QString> intent;
    std::optional<QString> resolvedTarget;
    QDateTime time;
    // A write of the cockpit's own held on the same card (a Linear write asked by a generated
    // card): the green light runs it in place of a tool call.
    std::function<void()> surFeuVert = {};

    // The arguments as (key, value text) pairs in key order; none when they are not an object.
    QList<QPair<QString, QString>> argsPretty() const;
};
