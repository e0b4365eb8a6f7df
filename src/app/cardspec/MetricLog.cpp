#include "cardspec/MetricLog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace MetricLog {

QList<MetricEntry> load(const QString &texte)
{
    QList<MetricEntry> entrees;
    for (const auto &piece : texte.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString ligne = piece.trimmed();
        if (ligne.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(ligne.toUtf8());
        if (!doc.isObject())
            continue;
        const QJsonObject o = doc.object();
        const QJsonValue jour = o.value(QStringLiteral("day")), cle = o.value(QStringLiteral("key")),
                         valeur = o.value(QStringLiteral("value"));
        if (!jour.isString() || !cle.isString() || !valeur.isDouble())
            continue;
        if (jour.toString().isEmpty() || cle.toString().isEmpty())
            continue;
        entrees << MetricEntry{jour.toString(), cle.toString(), valeur.toDouble()};
    }
    return entrees;
}

QHash<QString, QList<SeriesPoint>> series(const QList<MetricEntry> &entries)
{
    QHash<QString, QList<SeriesPoint>> parCle;
    for (const auto &e : entries) {
        const QDate jour = QDate::fromString(e.day, QStringLiteral("yyyy-MM-dd"));
        if (!jour.isValid())
            continue;
        parCle[e.key] << SeriesPoint{QDateTime(jour, QTime(0, 0), QTimeZone::utc()), e.value};
    }
    for (auto &points : parCle)
        std::stable_sort(points.begin(), points.end(),
                         [](const SeriesPoint &a, const SeriesPoint &b) { return a.date < b.date; });
    return parCle;
}

} // namespace MetricLog

QString MetricLogStore::defaultURL()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(base + QStringLiteral("/Wexmoor"));
    return base + QStringLiteral("/Wexmoor/metric-log.jsonl");
}

MetricLogStore MetricLogStore::make(std::optional<QString> fileURL, qint64 cap)
{
    return MetricLogStore{fileURL.value_or(defaultURL()), cap};
}

QHash<QString, QList<SeriesPoint>> MetricLogStore::read() const
{
    QFile f(fileURL);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return MetricLog::series(MetricLog::load(QString::fromUtf8(f.readAll())));
}
