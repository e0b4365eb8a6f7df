#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// A post-it note of the canvas. Its identity in lists is its id.
struct NoteItem
{
    QString id;
    QString text;
    QDateTime createdAt;
    bool operator==(const NoteItem &) const = default;

    static NoteItem nouvelle(const QString &text);

    // {"id", "text", "createdAt"}: all three required with their types; unknown keys ignored.
    // The date is written in the form of the file that holds the note: seconds since
    // 2001-01-01 00:00:00 UTC.
    QJsonObject versJson() const;
    static std::optional<NoteItem> depuisJson(const QJsonObject &objet);
};

inline size_t qHash(const NoteItem &n, size_t seed = 0) { return qHashMulti(seed, n.id, n.text, n.createdAt); }

