#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One line of a crew role's panel log; "✕" marks a failure.
struct LogLine {
    QUuid id;
    QString glyph;
    QString text;
    QDateTime time;

    bool operator==(const LogLine &) const = default;
};
