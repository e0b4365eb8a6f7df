#include "cardspec/RenduTexteCarte.h"

#include "cardspec/CardSpecJSON.h"
#include "shell/Traduction.h"
#include "kit/texte/Pliage.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

QString barre(const BarItem &b)
{
    double ratio = 0;
    if (b.max > 0) {
        ratio = b.value / b.max;
        if (!(ratio < 1))
            ratio = 1;
        ratio = std::max(ratio, 0.0);
    }
    const int n = int(std::round(10 * ratio));
    return QString(n, QChar(0x25AE)) + QString(10 - n, QChar(0x25AF));
}

QString derniere(double v)
{
    if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 9.2e18)
        return QString::number(static_cast<qint64>(v));
    return formatC("%.1f", v);
}

} // namespace

namespace SpecTextRenderer {

QString chartLine(const ChartSeries &serie)
{
    const auto &r = serie.resolved;
    if (!r || !r->available || r->points.isEmpty())
        return serie.label + QStringLiteral(" : ") + L(QStringLiteral("non disponible"));
    const auto valeurs = SeriesMath::values(*r);
    const double lo = *std::min_element(valeurs.begin(), valeurs.end());
    const double hi = *std::max_element(valeurs.begin(), valeurs.end());
    static const QString niveaux = QStringLiteral("▁▂▃▄▅▆▇█");
    QString trace;
    for (double v : valeurs) {
        int niveau = 0;
        if (lo < hi)
            niveau = std::clamp(int(std::round((v - lo) / (hi - lo) * 7)), 0, 7);
        trace += niveaux[niveau];
    }
    const auto delta = SeriesMath::periodDelta(*r);
    const QString fleche = delta && *delta > 0   ? QStringLiteral("↑")
                           : delta && *delta < 0 ? QStringLiteral("↓")
                                                 : QStringLiteral("→");
    return serie.label + QStringLiteral(" : ") + trace + u' ' + derniere(valeurs.last()) + u' ' + fleche;
}

QString render(const CardSpec &spec)
{
    QStringList lignes{u'*' + spec.title + u'*'};
    if (spec.subtitle && !spec.subtitle->isEmpty())
        lignes << u'_' + *spec.subtitle + u'_';
    for (const auto &bloc : spec.blocks) {
        if (const auto *k = std::get_if<KpisBlock>(&bloc)) {
            lignes << QString();
            for (const auto &i : k->items)
                lignes << QStringLiteral("• ") + i.label + QStringLiteral(" : ") + i.value;
        } else if (const auto *t = std::get_if<TableBlock>(&bloc)) {
            lignes << QString() << t->columns.join(QStringLiteral(" | "));
            for (const auto &r : t->rows)
                lignes << r.cells.join(QStringLiteral(" | "));
        } else if (const auto *b = std::get_if<BarsBlock>(&bloc)) {
            lignes << QString();
            for (const auto &bar : b->items)
                lignes << bar.label + QStringLiteral(" : ") + barre(bar) + u' ' +
                              bar.display.value_or(LectureJSON::shortest(bar.value));
        } else if (const auto *x = std::get_if<TextBlock>(&bloc)) {
            lignes << QString() << x->text;
        } else if (const auto *c = std::get_if<ChartBlock>(&bloc)) {
            lignes << QString();
            if (c->title && !c->title->isEmpty())
                lignes << *c->title;
            for (const auto &s : c->series)
                lignes << chartLine(s);
        }
    }
    return lignes.join(u'\n').trimmed();
}

} // namespace SpecTextRenderer

bool SortKey::operator<(const SortKey &autre) const
{
    if (cle.index() != autre.cle.index())
        return cle.index() < autre.cle.index();
    if (const auto *n = std::get_if<double>(&cle))
        return *n < std::get<double>(autre.cle);
    return QStringView(std::get<QString>(cle)).toUcs4() < QStringView(std::get<QString>(autre.cle)).toUcs4();
}

namespace TableSort {

std::optional<double> numericValue(const QString &cellule)
{
    QString t;
    for (const QChar c : cellule)
        if (!c.isSpace() && c != QChar(0x20AC) && c != u'$' && c != QChar(0xA3) && c != u'%')
            t += c;
    if (t.isEmpty())
        return std::nullopt;
    // Plain decimal notation only: a cell such as "0x1A" or "inf" is a text to sort, not a number.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!decimal.match(t).hasMatch())
        return std::nullopt;
    return LectureJSON::exact(t);
}

QList<int> order(const QList<TableRow> &rows, std::optional<int> column, bool ascending)
{
    QList<int> indices;
    for (int i = 0; i < rows.size(); ++i)
        indices << i;
    if (!column)
        return indices;
    QList<SortKey> cles;
    for (const auto &r : rows) {
        const QString cellule = *column < r.cells.size() ? r.cells[*column].trimmed() : QString();
        if (cellule.isEmpty())
            cles << SortKey{QString()};
        else if (const auto n = numericValue(cellule))
            cles << SortKey{*n};
        else
            cles << SortKey{Pliage::plier(cellule.toLower())};
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [&](int a, int b) { return ascending ? cles[a] < cles[b] : cles[b] < cles[a]; });
    return indices;
}

} // namespace TableSort

namespace {

QJsonValue serieResolue(const std::optional<Series> &s)
{
    if (!s)
        return {};
    QJsonArray points;
    for (const auto &p : s->points)
        points << QJsonArray{p.date.toMSecsSinceEpoch(), p.value};
    return QJsonObject{{"label", s->label}, {"points", points}, {"available", s->available}, {"note", s->note.value_or(QString())}};
}

// The block's whole content, resolved series included.
QByteArray contenu(const CardBlock &bloc)
{
    QByteArray octets = CardSpecEncoder::encode(CardSpec{QString(), {}, {bloc}}).toUtf8();
    QJsonArray resolues;
    if (const auto *k = std::get_if<KpisBlock>(&bloc))
        for (const auto &i : k->items)
            resolues << serieResolue(i.sparkResolved);
    if (const auto *c = std::get_if<ChartBlock>(&bloc))
        for (const auto &s : c->series)
            resolues << serieResolue(s.resolved);
    return octets + QJsonDocument(resolues).toJson(QJsonDocument::Compact);
}

} // namespace

namespace IdentiteBlocs {

QList<std::pair<QString, CardBlock>> identifiedBlocks(const CardSpec &spec)
{
    QList<std::pair<QString, CardBlock>> ids;
    QHash<quint64, int> vus;
    for (const auto &bloc : spec.blocks) {
        const QByteArray empreinte = QCryptographicHash::hash(contenu(bloc), QCryptographicHash::Sha1);
        quint64 h = 0;
        for (int i = 0; i < 8; ++i)
            h = (h << 8) | quint8(empreinte[i]);
        const int c = vus.value(h, 0);
        vus[h] = c + 1;
        ids.append({QString::number(h) + u'-' + QString::number(c), bloc});
    }
    return ids;
}

} // namespace IdentiteBlocs
