#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

// One line of a crew panel's log, and one line of the event history: a glyph ("✕" marks a
// failure), a text and the moment it was added. Fixed at creation.
struct LogLine
{
    QUuid id;
    QString glyph;
    QString text;
    QDateTime time;
    bool operator==(const LogLine &) const = default;

    static LogLine nouvelle(const QString &glyph, const QString &text)
    {
        return {QUuid::createUuid(), glyph, text, QDateTime::currentDateTime()};
    }
};

struct HistoryEntry
{
    QUuid id;
    QString glyph;
    QString text;
    QDateTime time;
    bool operator==(const HistoryEntry &) const = default;

    static HistoryEntry nouvelle(const QString &glyph, const QString &text)
    {
        return {QUuid::createUuid(), glyph, text, QDateTime::currentDateTime()};
    }
};

inline size_t qHash(const LogLine &l, size_t seed = 0) { return qHashMulti(seed, l.id, l.glyph, l.text, l.time); }
inline size_t qHash(const HistoryEntry &h, size_t seed = 0) { return qHashMulti(seed, h.id, h.glyph, h.text, h.time); }
