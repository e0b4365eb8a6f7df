#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One post-it note of the canvas. Its identity in lists is `id`; it is saved with the session.
struct NoteItem {
    QString id;
    QString text;
    QDateTime createdAt;

    bool operator==(const NoteItem &) const = default;

    // A fresh id (a UUID's text form) and the given time.
    static NoteItem nouvelle(const QString &text, const QDateTime &maintenant);

    // Always the three keys; the date in the session file's form.
    QJsonObject versJson() const;
    // All three keys required with their types; unknown keys are ignored.
    static std::optional<NoteItem> depuisJson(const QJsonValue &valeur);
};
