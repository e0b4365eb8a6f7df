#include "cardspec/Series.h"

#include "shell/Traduction.h"
#include "kit/texte/Pliage.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QString normaliser(const QString &texte) { return Pliage::rognerEspacesTabs(Pliage::plier(texte)); }

std::optional<QString> texteNonVide(const QJsonValue &v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}


} // namespace

namespace SeriesMath {

QList<double> values(const Series &s)
{
    QList<double> v;
    v.reserve(s.points.size());
    for (const auto &p : s.points)
        v << p.value;
    return v;
}

std::optional<double> periodDelta(const Series &s)
{
    const auto n = s.points.size();
    if (n < 2)
        return std::nullopt;
    const auto h = n / 2;
    double debut = 0, fin = 0;
    for (qsizetype i = 0; i < h; ++i) {
        debut += s.points[i].value;
        fin += s.points[n - h + i].value;
    }
    return fin - debut;
}

} // namespace SeriesMath

namespace SeriesBindingParser {

std::optional<qint64> intField(const QJsonValue &valeur)
{
    if (valeur.isDouble()) {
        const double d = std::trunc(valeur.toDouble());
        // Out of range or not finite is unreadable, not a failure.
        if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (valeur.isString()) {
        static const QRegularExpression entier(QStringLiteral("^[+-]?[0-9]+$"));
        const QString t = valeur.toString();
        if (!entier.match(t).hasMatch())
            return std::nullopt;
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<SeriesBinding> parse(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        return std::nullopt;
    const QJsonObject o = valeur.toObject();
    const QJsonValue nomBrut = o.value(QStringLiteral("series")).isString() ? o.value(QStringLiteral("series"))
                                                                              : o.value(QStringLiteral("source"));
    if (!nomBrut.isString())
        return std::nullopt;
    const QString nom = normaliser(nomBrut.toString());
    if (nom.isEmpty())
        return std::nullopt;
    const qint64 fenetre =
        std::clamp<qint64>(intField(o.value(QStringLiteral("window"))).value_or(7), 1, fenetreMax);
    const auto label = texteNonVide(o.value(QStringLiteral("label")));

    static const QStringList taches{"tachesparjour", "taches", "tache", "tasksperday", "tasks"};
    static const QStringList resolus{"resolvedperday", "resolved", "resolus", "resolusparjour", "resolu"};
    static const QStringList metriques{"metric", "metriclog", "journal", "log"};
    if (taches.contains(nom))
        return SeriesBinding{TachesParJour{texteNonVide(o.value(QStringLiteral("status")))}, fenetre, label};
    if (resolus.contains(nom))
        return SeriesBinding{ResolvedPerDay{}, fenetre, label};
    if (metriques.contains(nom)) {
        const auto cle = texteNonVide(o.value(QStringLiteral("key")));
        if (!cle)
            return std::nullopt;
        return SeriesBinding{MetricLogSource{*cle}, fenetre, label};
    }
    return std::nullopt;
}

} // namespace SeriesBindingParser

namespace SeriesBindingEncoder {

QJsonObject encode(const SeriesBinding &b)
{
    QJsonObject o{{QStringLiteral("window"), b.window}};
    if (const auto *t = std::get_if<TachesParJour>(&b.source)) {
        o.insert(QStringLiteral("series"), QStringLiteral("tachesParJour"));
        if (t->status)
            o.insert(QStringLiteral("status"), *t->status);
    } else if (std::holds_alternative<ResolvedPerDay>(b.source)) {
        o.insert(QStringLiteral("series"), QStringLiteral("resolvedPerDay"));
    } else {
        o.insert(QStringLiteral("series"), QStringLiteral("metric"));
        o.insert(QStringLiteral("key"), std::get<MetricLogSource>(b.source).key);
    }
    if (b.label)
        o.insert(QStringLiteral("label"), *b.label);
    return o;
}

} // namespace SeriesBindingEncoder

namespace SeriesBuilder {

QList<SeriesPoint> countPerDay(const QList<QDateTime> &dates, qint64 window, const QDateTime &now,
                               const QTimeZone &zone)
{
    const qint64 w = std::clamp<qint64>(window, 1, SeriesBindingParser::fenetreMax);
    const QDate aujourdhui = now.toTimeZone(zone).date();
    QList<SeriesPoint> points;
    QList<QDate> jours;
    for (qint64 k = w - 1; k >= 0; --k) {
        const QDate jour = aujourdhui.addDays(-k);
        if (!jour.isValid())
            continue;
        jours << jour;
        points << SeriesPoint{jour.startOfDay(zone), 0};
    }
    if (jours.isEmpty())
        return points;
    for (const auto &d : dates) {
        const QDate jour = d.toTimeZone(zone).date();
        const auto i = jours.indexOf(jour);
        if (i >= 0)
            points[i].value += 1;
    }
    return points;
}

} // namespace SeriesBuilder

namespace SeriesResolver {

QString defaultLabel(const SeriesSource &source)
{
    if (const auto *t = std::get_if<TachesParJour>(&source))
        return t->status && !t->status->isEmpty() ? Lf(QStringLiteral("Tâches %@"), *t->status)
                                                  : L(QStringLiteral("Tâches par jour"));
    if (std::holds_alternative<ResolvedPerDay>(source))
        return L(QStringLiteral("Résolus par jour"));
    return std::get<MetricLogSource>(source).key;
}

Series resolve(const SeriesBinding &b, const SeriesSnapshot &snapshot, const QDateTime &now, const QTimeZone &zone)
{
    const qint64 w = std::max<qint64>(b.window, 1);
    const QString label = b.label ? *b.label : defaultLabel(b.source);
    const Series sansDonnees{label, {}, false, L(QStringLiteral("aucune donnée datée"))};

    if (const auto *t = std::get_if<TachesParJour>(&b.source)) {
        if (snapshot.taskCreatedAt.isEmpty())
            return sansDonnees;
        const bool filtre = t->status && !t->status->isEmpty();
        const QString voulu = filtre ? normaliser(*t->status) : QString();
        QList<QDateTime> dates;
        for (const auto &e : snapshot.taskCreatedAt)
            if (!filtre || normaliser(e.status) == voulu)
                dates << e.date;
        return Series{label, SeriesBuilder::countPerDay(dates, w, now, zone), true, {}};
    }
    if (std::holds_alternative<ResolvedPerDay>(b.source)) {
        if (snapshot.resolvedAt.isEmpty())
            return sansDonnees;
        return Series{label, SeriesBuilder::countPerDay(snapshot.resolvedAt, w, now, zone), true, {}};
    }
    auto points = snapshot.metricSeries.value(std::get<MetricLogSource>(b.source).key);
    if (points.isEmpty())
        return sansDonnees;
    std::stable_sort(points.begin(), points.end(),
                     [](const SeriesPoint &a, const SeriesPoint &c) { return a.date < c.date; });
    if (points.size() > w)
        points = points.mid(points.size() - w);
    return Series{label, points, true, {}};
}

} // namespace SeriesResolver
