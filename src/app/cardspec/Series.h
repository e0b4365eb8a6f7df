#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QTimeZone>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Dated data a card shows as a sparkline or a chart: where the points come from, and the
// points once resolved.

struct TachesParJour {
    std::optional<QString> status;
    bool operator==(const TachesParJour &) const = default;
};
struct ResolvedPerDay {
    bool operator==(const ResolvedPerDay &) const = default;
};
struct MetricLogSource {
    QString key;
    bool operator==(const MetricLogSource &) const = default;
};
using SeriesSource = std::variant<TachesParJour, ResolvedPerDay, MetricLogSource>;

struct SeriesBinding {
    SeriesSource source;
    qint64 window = 7;
    std::optional<QString> label;
    bool operator==(const SeriesBinding &) const = default;
};

struct SeriesPoint {
    QDateTime date;
    double value = 0;
    bool operator==(const SeriesPoint &) const = default;
};

struct Series {
    QString label;
    QList<SeriesPoint> points;
    bool available = true;
    std::optional<QString> note;
    bool operator==(const Series &) const = default;
};

// Series::values and the trend measure.
namespace SeriesMath {
QList<double> values(const Series &s);
// Sum of the last half minus sum of the first half; an odd middle point counts in neither.
std::optional<double> periodDelta(const Series &s);
} // namespace SeriesMath

// The dated data one resolution pass reads.
struct SeriesSnapshot {
    struct DatedStatus {
        QDateTime date;
        QString status;
        bool operator==(const DatedStatus &) const = default;
    };
    QList<DatedStatus> taskCreatedAt;
    QList<QDateTime> resolvedAt;
    QHash<QString, QList<SeriesPoint>> metricSeries;
};

namespace SeriesBindingParser {
// Beyond a year of days a window only builds points nobody can see, on the GUI thread.
inline constexpr qint64 fenetreMax = 366;
std::optional<SeriesBinding> parse(const QJsonValue &valeur);
std::optional<qint64> intField(const QJsonValue &valeur);
} // namespace SeriesBindingParser

namespace SeriesBindingEncoder {
QJsonObject encode(const SeriesBinding &b);
}

namespace SeriesResolver {
QString defaultLabel(const SeriesSource &source);
// Days are counted in the calendar of `zone`.
Series resolve(const SeriesBinding &b, const SeriesSnapshot &snapshot, const QDateTime &now, const QTimeZone &zone);
} // namespace SeriesResolver

namespace SeriesBuilder {
QList<SeriesPoint> countPerDay(const QList<QDateTime> &dates, qint64 window, const QDateTime &now,
                               const QTimeZone &zone);
}
