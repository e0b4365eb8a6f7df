#pragma once

#include "shell/AgentKind.h"
#include "windows/SourceResume.h"

#include <QString>

// One crew role's activity window on the canvas; a role has at most one.
struct FenetreAgent {
    AgentKind kind = AgentKind::Chef;
    double rang = 0; // order among all canvas nodes, smaller first
    bool flipped = false;
    QString titre{};  // live title, empty until written
    QString resume{}; // live one-line summary, empty until written
    SourceResume sourceResume = SourceResume::aucune;

    bool operator==(const FenetreAgent &) const = default;

    // "fen." and the role's raw value: the window's node id.
    QString id() const { return idPour(kind); }
    static QString idPour(AgentKind kind) { return QStringLiteral("fen.") + toRaw(kind); }
};
