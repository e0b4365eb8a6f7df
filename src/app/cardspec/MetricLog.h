#pragma once

#include "cardspec/Series.h"

// The metric log: dated values of named metrics, one JSON object a line, kept by hand or by
// another program; the cockpit only reads it.

struct MetricEntry {
    QString day; // yyyy-MM-dd
    QString key;
    double value = 0;
    bool operator==(const MetricEntry &) const = default;
};

namespace MetricLog {
// Lines that do not read are skipped; the others keep the file's order.
QList<MetricEntry> load(const QString &texte);
// Each key's points at 00:00 UTC of their day, oldest first, same-day points in file order.
QHash<QString, QList<SeriesPoint>> series(const QList<MetricEntry> &entries);
} // namespace MetricLog

struct MetricLogStore {
    QString fileURL;
    qint64 cap = 2000;

    // Under the user's data folder whatever state directory the cockpit was given.
    static QString defaultURL();
    static MetricLogStore make(std::optional<QString> fileURL = std::nullopt, qint64 cap = 2000);
    // The whole file read again; a missing or unreadable file is an empty log.
    QHash<QString, QList<SeriesPoint>> read() const;
};
