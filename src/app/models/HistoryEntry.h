#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One line of the event history. The glyph is one character: "•" information, "✓" success,
// "✕" failure, "✻" work started, "⟳" under way, "☾" / "☀" night mode in and out.
struct HistoryEntry {
    QUuid id;
    QString glyph;
    QString text;
    QDateTime time;

    bool operator==(const HistoryEntry &) const = default;
};
