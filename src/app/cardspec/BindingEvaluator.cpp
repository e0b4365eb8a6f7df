#include "cardspec/BindingEvaluator.h"

#include "cardspec/CardSpecJSON.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

std::mutex verrouSoute;
CrochetSoute::Agregat &agregatSoute()
{
    static CrochetSoute::Agregat agregat;
    return agregat;
}

std::optional<qint64> indexDecimal(const QString &piece)
{
    static const QRegularExpression entier(QStringLiteral("^[+-]?[0-9]+$"));
    if (!entier.match(piece).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = piece.toLongLong(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

template<typename F>
void pourChaqueLiaison(const CardSpec &spec, F &&f)
{
    for (const auto &bloc : spec.blocks) {
        if (const auto *k = std::get_if<KpisBlock>(&bloc)) {
            for (const auto &i : k->items)
                if (i.binding)
                    f(*i.binding);
        } else if (const auto *b = std::get_if<BarsBlock>(&bloc)) {
            for (const auto &bar : b->items) {
                if (bar.valueBinding)
                    f(*bar.valueBinding);
                if (bar.maxBinding)
                    f(*bar.maxBinding);
            }
        }
    }
}

QString surUneLigne(QString texte)
{
    for (auto &c : texte)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return texte;
}

} // namespace

namespace CrochetSoute {

void brancher(Agregat agregat)
{
    std::lock_guard garde(verrouSoute);
    agregatSoute() = std::move(agregat);
}

std::optional<QString> aggregate(const SouteBinding &binding, const QList<CargoTable> &tables)
{
    Agregat agregat;
    {
        std::lock_guard garde(verrouSoute);
        agregat = agregatSoute();
    }
    return agregat ? agregat(binding, tables) : std::nullopt;
}

} // namespace CrochetSoute

namespace JSONPathBounded {

std::optional<Chemin> parse(const QString &path)
{
    const auto diese = path.indexOf(QLatin1Char('#'));
    if (diese < 0)
        return std::nullopt;
    QStringList pieces = path.mid(diese + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const auto index = indexDecimal(pieces.takeFirst());
    if (!index || *index < 0 || *index > std::numeric_limits<int>::max())
        return std::nullopt;
    return Chemin{int(*index), pieces};
}

std::optional<QJsonValue> descend(const QJsonValue &value, const QStringList &segments)
{
    QJsonValue courant = value;
    for (const auto &s : segments) {
        if (courant.isArray()) {
            const auto i = indexDecimal(s);
            if (i && *i >= 0 && *i < courant.toArray().size()) {
                courant = courant.toArray().at(*i);
                continue;
            }
        }
        if (courant.isObject() && courant.toObject().contains(s)) {
            courant = courant.toObject().value(s);
            continue;
        }
        return std::nullopt;
    }
    return courant;
}

std::optional<QString> stringify(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? QStringLiteral("oui") : QStringLiteral("non");
    if (value.isDouble())
        return LectureJSON::shortest(value.toDouble());
    return std::nullopt;
}

} // namespace JSONPathBounded

namespace BindingEvaluator {

QString format(double x)
{
    if (x == 0)
        return QStringLiteral("0");
    return FieldValue{x}.asString();
}

std::optional<double> decimal(const QString &texte)
{
    return LectureJSON::exact(texte);
}

std::optional<double> numericValue(const FieldValue &cell)
{
    if (const auto *d = std::get_if<double>(&cell.valeur))
        return *d;
    if (const auto *b = std::get_if<bool>(&cell.valeur))
        return *b ? 1.0 : 0.0;
    return decimal(std::get<QString>(cell.valeur));
}

bool passes(const SourceRow &row, const QList<FilterClause> &filter, const SourceID &source,
            const SourceCatalogue &catalog)
{
    for (const auto &c : filter) {
        const auto cellule = row.constFind(c.field);
        if (cellule == row.constEnd())
            return false;
        if (c.op == FilterOp::eq) {
            bool ok = false;
            if (const auto *b = std::get_if<bool>(&c.operand.valeur)) {
                if (const auto *n = std::get_if<double>(&cellule->valeur))
                    ok = (*n != 0) == *b;
                else if (const auto *cb = std::get_if<bool>(&cellule->valeur))
                    ok = *cb == *b;
            } else if (const auto *n = std::get_if<double>(&c.operand.valeur)) {
                const auto v = numericValue(*cellule);
                ok = v && *v == *n;
            } else {
                ok = cellule->asString().toCaseFolded() == std::get<QString>(c.operand.valeur).toCaseFolded();
            }
            if (!ok)
                return false;
            continue;
        }
        const auto gauche = numericValue(*cellule);
        if (!gauche)
            return false;
        std::optional<double> droite;
        if (const auto *b = std::get_if<bool>(&c.operand.valeur)) {
            droite = *b ? 1.0 : 0.0;
        } else if (const auto *n = std::get_if<double>(&c.operand.valeur)) {
            droite = *n;
        } else {
            const QString &s = std::get<QString>(c.operand.valeur);
            if (BindingWhitelist::fields(source, catalog).value(s, FieldType::string) == FieldType::number) {
                const auto autre = row.constFind(s);
                if (autre != row.constEnd())
                    droite = numericValue(*autre);
            } else {
                droite = decimal(s);
            }
        }
        if (!droite)
            return false;
        const bool ok = c.op == FilterOp::lte ? *gauche <= *droite
                        : c.op == FilterOp::gte ? *gauche >= *droite
                        : c.op == FilterOp::lt  ? *gauche < *droite
                                                : *gauche > *droite;
        if (!ok)
            return false;
    }
    return true;
}

std::optional<QString> aggregate(const SourceID &source, const QList<FilterClause> &filter, const BindingAgg &agg,
                                 const InstrumentSnapshot &snapshot, const SourceCatalogue &catalog)
{
    const auto types = BindingWhitelist::fields(source, catalog);
    for (const auto &c : filter)
        if (!types.contains(c.field))
            return std::nullopt;
    if (agg.kind != BindingAgg::Kind::count && types.value(agg.field, FieldType::string) != FieldType::number)
        return std::nullopt;
    QList<double> valeurs;
    qint64 compte = 0;
    for (const auto &row : snapshot.rows.value(source.rawValue)) {
        if (!passes(row, filter, source, catalog))
            continue;
        ++compte;
        if (agg.kind == BindingAgg::Kind::count)
            continue;
        if (const auto cellule = row.constFind(agg.field); cellule != row.constEnd())
            if (const auto v = numericValue(*cellule))
                valeurs << *v;
    }
    switch (agg.kind) {
    case BindingAgg::Kind::count: return QString::number(compte);
    case BindingAgg::Kind::sum: {
        double total = 0;
        for (double v : valeurs)
            total += v;
        return format(total);
    }
    case BindingAgg::Kind::min:
        return valeurs.isEmpty() ? QStringLiteral("0") : format(*std::min_element(valeurs.begin(), valeurs.end()));
    case BindingAgg::Kind::max:
        return valeurs.isEmpty() ? QStringLiteral("0") : format(*std::max_element(valeurs.begin(), valeurs.end()));
    }
    return std::nullopt;
}

std::optional<QString> resolveValue(const ValueBinding &binding, const InstrumentSnapshot &snapshot,
                                    const ExtractContext &context, const SourceCatalogue &catalog, bool *miss)
{
    if (const auto *l = std::get_if<LocalBinding>(&binding))
        return aggregate(l->source, l->filter, l->agg, snapshot, catalog);
    if (const auto *s = std::get_if<SouteBinding>(&binding))
        return CrochetSoute::aggregate(*s, snapshot.souteTables);
    const auto &e = std::get<ExtractBinding>(binding);
    const auto manque = [miss]() -> std::optional<QString> {
        if (miss)
            *miss = true;
        return std::nullopt;
    };
    const auto chemin = JSONPathBounded::parse(e.path);
    if (!chemin || !context.contains(chemin->callIndex))
        return manque();
    const auto feuille = JSONPathBounded::descend(context.value(chemin->callIndex), chemin->segments);
    const auto texte = feuille ? JSONPathBounded::stringify(*feuille) : std::nullopt;
    if (!texte)
        return manque();
    if (e.format == RowFormat::centimes)
        if (const auto n = decimal(*texte))
            return format(*n / 100);
    return texte;
}

Result evaluate(const CardSpec &spec, const InstrumentSnapshot &snapshot, const ExtractContext &context,
                const SourceCatalogue &catalog)
{
    Result r{spec, false};
    for (auto &bloc : r.spec.blocks) {
        if (auto *k = std::get_if<KpisBlock>(&bloc)) {
            for (auto &item : k->items)
                if (item.binding)
                    if (const auto v = resolveValue(*item.binding, snapshot, context, catalog, &r.extractMissing))
                        item.value = *v;
        } else if (auto *b = std::get_if<BarsBlock>(&bloc)) {
            for (auto &bar : b->items) {
                if (bar.valueBinding)
                    if (const auto s = resolveValue(*bar.valueBinding, snapshot, context, catalog, &r.extractMissing))
                        if (const auto n = decimal(*s)) {
                            bar.value = *n;
                            if (!bar.display)
                                bar.display = *s;
                        }
                if (bar.maxBinding)
                    if (const auto s = resolveValue(*bar.maxBinding, snapshot, context, catalog, &r.extractMissing))
                        if (const auto n = decimal(*s); n && *n > 0)
                            bar.max = *n;
            }
        } else if (auto *t = std::get_if<TableBlock>(&bloc)) {
            if (t->binding)
                *t = resolveTable(*t, *t->binding, snapshot, catalog);
        }
    }
    return r;
}

TableBlock resolveTable(const TableBlock &table, const TableBinding &binding, const InstrumentSnapshot &snapshot,
                        const SourceCatalogue &catalog)
{
    const auto types = BindingWhitelist::fields(binding.source, catalog);
    for (const auto &c : binding.filter)
        if (!types.contains(c.field))
            return table;
    for (const auto &f : binding.fields)
        if (!types.contains(f))
            return table;
    QList<SourceRow> lignes;
    for (const auto &row : snapshot.rows.value(binding.source.rawValue))
        if (passes(row, binding.filter, binding.source, catalog))
            lignes << row;
    if (binding.sort && types.contains(*binding.sort)) {
        const QString champ = *binding.sort;
        const bool desc = binding.sortDescending;
        const auto texte = [&](const SourceRow &r) {
            const auto c = r.constFind(champ);
            return c == r.constEnd() ? QString() : c->asString().normalized(QString::NormalizationForm_C);
        };
        const auto nombre = [&](const SourceRow &r) -> std::optional<double> {
            const auto c = r.constFind(champ);
            return c == r.constEnd() ? std::nullopt : numericValue(*c);
        };
        std::stable_sort(lignes.begin(), lignes.end(), [&](const SourceRow &a, const SourceRow &b) {
            const auto x = nombre(a), y = nombre(b);
            if (x && y)
                return desc ? *y < *x : *x < *y;
            const QString ta = texte(a), tb = texte(b);
            // QString compares UTF-16 units; scalar order differs only past the BMP, as sorting goes.
            const auto cmp = QStringView(ta).toUcs4() < QStringView(tb).toUcs4();
            const auto inv = QStringView(tb).toUcs4() < QStringView(ta).toUcs4();
            return desc ? inv : cmp;
        });
    }
    lignes = lignes.mid(0, std::clamp(binding.limit, 1, 8));
    TableBlock resultat{table.columns, {}, table.binding};
    for (const auto &row : lignes) {
        TableRow r;
        for (const auto &f : binding.fields)
            r.cells << (row.contains(f) ? row.value(f).asString() : QString());
        r.actionLabel = binding.rowActionLabel;
        if (binding.rowActionIntent)
            r.actionIntent = fillPlaceholders(*binding.rowActionIntent, row);
        if (binding.rowAction)
            r.action = resolveRowAction(binding.rowAction, row);
        resultat.rows << r;
    }
    return resultat;
}

QString fillPlaceholders(const QString &modele, const SourceRow &row)
{
    // One pass over the template: a cell's own braces are never filled in turn.
    QString sortie;
    qsizetype i = 0;
    while (i < modele.size()) {
        const auto ouvre = modele.indexOf(QLatin1Char('{'), i);
        if (ouvre < 0)
            break;
        const auto ferme = modele.indexOf(QLatin1Char('}'), ouvre + 1);
        if (ferme < 0)
            break;
        const QString nom = modele.mid(ouvre + 1, ferme - ouvre - 1);
        if (const auto c = row.constFind(nom); c != row.constEnd()) {
            sortie += modele.mid(i, ouvre - i) + surUneLigne(c->asString());
            i = ferme + 1;
        } else {
            sortie += modele.mid(i, ouvre + 1 - i);
            i = ouvre + 1;
        }
    }
    return sortie + modele.mid(i);
}

std::optional<GenAction> resolveRowAction(const std::optional<GenAction> &action, const SourceRow &row)
{
    if (!action || action->verb == GenAction::Verb::mcp)
        return std::nullopt;
    GenAction a = *action;
    for (auto *champ : {&a.issueId, &a.text, &a.state, &a.target}) {
        if (!*champ)
            continue;
        **champ = fillPlaceholders(**champ, row);
        const auto ouvre = (*champ)->indexOf(QLatin1Char('{'));
        if (ouvre >= 0 && (*champ)->indexOf(QLatin1Char('}'), ouvre + 1) > ouvre)
            return std::nullopt;
    }
    return a;
}

} // namespace BindingEvaluator

namespace CardQuestions {

bool hasExtractBindings(const CardSpec &spec)
{
    bool trouve = false;
    pourChaqueLiaison(spec, [&](const ValueBinding &b) { trouve = trouve || std::holds_alternative<ExtractBinding>(b); });
    return trouve;
}

QSet<QString> boundSourceIDs(const CardSpec &spec)
{
    QSet<QString> ids;
    pourChaqueLiaison(spec, [&](const ValueBinding &b) {
        if (const auto *l = std::get_if<LocalBinding>(&b))
            ids.insert(l->source.rawValue);
    });
    for (const auto &bloc : spec.blocks)
        if (const auto *t = std::get_if<TableBlock>(&bloc); t && t->binding)
            ids.insert(t->binding->source.rawValue);
    return ids;
}

bool hasEtalBindings(const CardSpec &spec, const QList<MCPRowMap> &rowMaps)
{
    const auto ids = boundSourceIDs(spec);
    return std::any_of(rowMaps.begin(), rowMaps.end(), [&](const MCPRowMap &m) { return ids.contains(m.source); });
}

} // namespace CardQuestions
