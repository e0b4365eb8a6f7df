#include "cardspec/MoneyDisplay.h"

#include "cardspec/BindingEvaluator.h"
#include "cardspec/CardSpecJSON.h"

#include <QLocale>

#include <cmath>

namespace {

const QChar espaceFine(0x202F);

bool estMontant(const std::optional<ValueBinding> &b, const SourceCatalogue &catalog)
{
    if (!b)
        return false;
    if (const auto *e = std::get_if<ExtractBinding>(&*b))
        return e->format != RowFormat::none;
    if (const auto *l = std::get_if<LocalBinding>(&*b))
        return l->agg.kind != BindingAgg::Kind::count &&
               MoneyDisplay::moneyFields(l->source, catalog).contains(l->agg.field);
    return false;
}

std::optional<QString> enEuros(const QString &texte)
{
    const auto n = BindingEvaluator::decimal(texte);
    return n ? std::optional(MoneyFormat::euros(*n)) : std::nullopt;
}

} // namespace

namespace MoneyFormat {

QString grouped(qint64 n)
{
    const QString chiffres = QString::number(n);
    if (chiffres.size() < 4)
        return chiffres;
    QString sortie;
    for (qsizetype i = 0; i < chiffres.size(); ++i) {
        if (i > 0 && (chiffres.size() - i) % 3 == 0)
            sortie += espaceFine;
        sortie += chiffres[i];
    }
    return sortie;
}

QString euros(double amount)
{
    const double centimes = std::round(std::abs(amount) * 100);
    // Beyond whole cents a double holds, there is no amount to write: the number as it is.
    if (!std::isfinite(centimes) || centimes >= 9.2e18)
        return LectureJSON::shortest(amount);
    const auto c = static_cast<qint64>(centimes);
    const QString signe = c != 0 && amount < 0 ? QStringLiteral("-") : QString();
    return signe + grouped(c / 100) + QLatin1Char(',') + QString::asprintf("%02lld", c % 100) + espaceFine +
           QChar(0x20AC);
}

} // namespace MoneyFormat

namespace MoneyDisplay {

QSet<QString> moneyFields(const SourceID &source, const SourceCatalogue &catalog)
{
    for (const auto &d : catalog)
        if (d.id == source)
            return d.moneyFields;
    return {};
}

CardBlock formatBlock(const CardBlock &block, const SourceCatalogue &catalog)
{
    CardBlock copie = block;
    if (auto *k = std::get_if<KpisBlock>(&copie)) {
        for (auto &item : k->items)
            if (estMontant(item.binding, catalog))
                if (const auto e = enEuros(item.value))
                    item.value = *e;
    } else if (auto *b = std::get_if<BarsBlock>(&copie)) {
        for (auto &bar : b->items)
            if (estMontant(bar.valueBinding, catalog)) {
                const QString t = bar.display.value_or(QString::number(bar.value, 'g', QLocale::FloatingPointShortest));
                bar.display = enEuros(t).value_or(t);
            }
    } else if (auto *t = std::get_if<TableBlock>(&copie); t && t->binding) {
        const auto champs = moneyFields(t->binding->source, catalog);
        QList<qsizetype> colonnes;
        for (qsizetype j = 0; j < t->binding->fields.size(); ++j)
            if (champs.contains(t->binding->fields[j]))
                colonnes << j;
        for (auto &row : t->rows)
            for (const auto j : colonnes)
                if (j < row.cells.size())
                    if (const auto e = enEuros(row.cells[j]))
                        row.cells[j] = *e;
    }
    return copie;
}

CardSpec format(const CardSpec &spec, const SourceCatalogue &catalog)
{
    CardSpec copie = spec;
    for (auto &b : copie.blocks)
        b = formatBlock(b, catalog);
    return copie;
}

} // namespace MoneyDisplay
