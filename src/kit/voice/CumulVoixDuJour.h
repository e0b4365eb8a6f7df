#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <optional>

// What the day's voice conversations cost; stored by the voice engine, shown by the menu.
// The calendar is the Gregorian one in the given time zone.
struct CumulVoixDuJour {
    QString jour{}; // "2026-03-14"; empty in the initial record
    double usd = 0;
    int sessions = 0;

    bool operator==(const CumulVoixDuJour &) const = default;

    // The day key of a date: "%04d-%02d-%02d" in the calendar's time zone.
    static QString jourDe(const QDateTime &date, const QTimeZone &calendrier);
    // One more conversation: added to the same day, or the start of a new day. A negative
    // or not-a-number cost counts as 0.
    CumulVoixDuJour ajoutant(double cout, const QDateTime &le, const QTimeZone &calendrier) const;
    // "Aujourd'hui : 2 conversations · ~0.12 $"; nothing for another day or no conversation.
    std::optional<QString> ligne(const QDateTime &le, const QTimeZone &calendrier) const;

    QJsonObject versJSON() const;
    // The three members are required; others are ignored.
    static std::optional<CumulVoixDuJour> depuisJSON(const QJsonObject &objet);
};
