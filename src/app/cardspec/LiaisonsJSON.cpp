#include "cardspec/LiaisonsJSON.h"

#include "cardspec/CardSpecJSON.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

QString texte(const QJsonObject &o, const char *cle) { return o.value(QLatin1String(cle)).toString(); }

// The first of two keys whose value is a text; nothing when neither is.
std::optional<QString> texteOuAlias(const QJsonObject &o, const char *francais, const char *anglais)
{
    for (const char *cle : {francais, anglais})
        if (o.value(QLatin1String(cle)).isString())
            return texte(o, cle);
    return std::nullopt;
}

std::optional<QString> nonVide(const QJsonValue &v)
{
    if (v.isString() && !v.toString().isEmpty())
        return v.toString();
    return std::nullopt;
}

std::optional<FilterOperand> operande(const QJsonValue &v)
{
    if (v.isBool())
        return FilterOperand{v.toBool()};
    if (v.isDouble())
        return FilterOperand{v.toDouble()};
    if (v.isString())
        return FilterOperand{v.toString()};
    return std::nullopt;
}

QJsonValue operandeJSON(const FilterOperand &o)
{
    return std::visit([](const auto &v) { return QJsonValue(v); }, o.valeur);
}

std::optional<qint64> tronque(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d) || std::abs(d) > 2147483647.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

std::optional<MCPRowMap::Field> champDeLigne(const QJsonObject &o)
{
    const QString nom = o.value(QStringLiteral("name")).toString().trimmed();
    const QString chemin = o.value(QStringLiteral("path")).toString().trimmed();
    if (nom.isEmpty() || chemin.isEmpty())
        return std::nullopt;
    const QString type = o.value(QStringLiteral("type")).toString().toLower();
    const QString format = o.value(QStringLiteral("format")).toString().toLower();
    return MCPRowMap::Field{nom, chemin,
                            type == QLatin1String("number") ? FieldType::number
                            : type == QLatin1String("bool") ? FieldType::boolean
                                                            : FieldType::string,
                            format == QLatin1String("centimes") ? RowFormat::centimes
                            : format == QLatin1String("euros")  ? RowFormat::euros
                                                                : RowFormat::none};
}

bool sourceReservee(const QString &minuscule, const SourceCatalogue &catalog)
{
    for (const auto *liste : {&catalog, &SourceCatalog::builtin()})
        for (const auto &d : *liste)
            if (d.id.rawValue == minuscule)
                return true;
    return false;
}

std::optional<MCPRowMap> rowMap(const QJsonValue &json, const SourceCatalogue &catalog)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    // Bindings look sources up lower-cased: a row map keeps its name lower-cased so that they
    // can name it.
    const QString source = o.value(QStringLiteral("source")).toString().trimmed().toLower();
    if (source.isEmpty() || sourceReservee(source, catalog))
        return std::nullopt;
    MCPRowMap carte{source, int(tronque(o.value(QStringLiteral("call"))).value_or(0)),
                    o.value(QStringLiteral("rows")).toString().trimmed(), {}};
    QSet<QString> noms;
    for (const auto &element : o.value(QStringLiteral("fields")).toArray()) {
        if (!element.isObject())
            continue;
        const auto champ = champDeLigne(element.toObject());
        if (!champ)
            continue;
        if (noms.contains(champ->name))
            return std::nullopt;
        noms.insert(champ->name);
        carte.fields << *champ;
    }
    carte.fields = carte.fields.mid(0, 6);
    if (carte.fields.isEmpty())
        return std::nullopt;
    return carte;
}

} // namespace

namespace BindingParser {

std::optional<SourceID> source(const QJsonValue &json, const SourceCatalogue &catalog)
{
    if (!json.isObject() || !json.toObject().value(QStringLiteral("source")).isString())
        return std::nullopt;
    const SourceID id{json.toObject().value(QStringLiteral("source")).toString().toLower()};
    if (!BindingWhitelist::isDeclared(id, catalog))
        return std::nullopt;
    return id;
}

std::optional<QList<FilterClause>> clauses(const QJsonValue &json, const SourceID &source,
                                           const SourceCatalogue &catalog)
{
    if (!json.isObject())
        return QList<FilterClause>{};
    const auto champs = BindingWhitelist::fields(source, catalog);
    QList<FilterClause> liste;
    const QJsonObject o = json.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!champs.contains(it.key()))
            return std::nullopt;
        if (it.value().isObject()) {
            const QJsonObject ops = it.value().toObject();
            std::optional<FilterClause> clause;
            for (auto op : {FilterOp::lte, FilterOp::gte, FilterOp::lt, FilterOp::gt, FilterOp::eq}) {
                if (!ops.contains(toRaw(op)))
                    continue;
                if (const auto v = operande(ops.value(toRaw(op)))) {
                    clause = FilterClause{it.key(), op, *v};
                    break;
                }
            }
            if (!clause)
                return std::nullopt;
            liste << *clause;
        } else if (const auto v = operande(it.value())) {
            liste << FilterClause{it.key(), FilterOp::eq, *v};
        } else {
            return std::nullopt;
        }
    }
    std::sort(liste.begin(), liste.end(), [](const auto &a, const auto &b) { return a.field < b.field; });
    return liste;
}

std::optional<BindingAgg> aggregate(const QJsonValue &json)
{
    if (!json.isString())
        return BindingAgg{};
    const QString t = Pliage::rognerEspacesTabs(json.toString());
    if (t.toLower() == QLatin1String("count"))
        return BindingAgg{};
    const auto deux = t.indexOf(QLatin1Char(':'));
    if (deux < 0)
        return std::nullopt;
    const QString op = t.left(deux).toLower();
    const QString champ = t.mid(deux + 1);
    if (op.isEmpty() || champ.isEmpty())
        return std::nullopt;
    if (op == QLatin1String("sum"))
        return BindingAgg{BindingAgg::Kind::sum, champ};
    if (op == QLatin1String("min"))
        return BindingAgg{BindingAgg::Kind::min, champ};
    if (op == QLatin1String("max"))
        return BindingAgg{BindingAgg::Kind::max, champ};
    return std::nullopt;
}

std::optional<SouteBinding> soute(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const QString colonne = texteOuAlias(o, "colonne", "column").value_or(QString()).trimmed();
    if (colonne.isEmpty())
        return std::nullopt;
    const auto agg = o.value(QStringLiteral("agg")).isString()
                         ? souteAggFromRaw(o.value(QStringLiteral("agg")).toString().toLower())
                         : std::nullopt;
    std::optional<QString> feuille;
    if (const auto f = texteOuAlias(o, "feuille", "sheet"); f && !f->trimmed().isEmpty())
        feuille = f->trimmed();
    return SouteBinding{texteOuAlias(o, "fichier", "file").value_or(QString()).trimmed(), feuille, colonne,
                        agg.value_or(SouteAgg::sum)};
}

std::optional<ValueBinding> value(const QJsonValue &json, const SourceCatalogue &catalog)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    if (const auto chemin = nonVide(o.value(QStringLiteral("extract")))) {
        const QString format = o.value(QStringLiteral("format")).toString().toLower();
        return ExtractBinding{*chemin, format == QLatin1String("centimes") ? RowFormat::centimes
                                       : format == QLatin1String("euros")  ? RowFormat::euros
                                                                           : RowFormat::none};
    }
    if (const auto s = soute(o.value(QStringLiteral("soute"))))
        return *s;
    const auto id = source(json, catalog);
    if (!id)
        return std::nullopt;
    const auto filtre = clauses(o.value(QStringLiteral("filter")), *id, catalog);
    const auto agg = aggregate(o.value(QStringLiteral("agg")));
    if (!filtre || !agg)
        return std::nullopt;
    if (agg->kind != BindingAgg::Kind::count &&
        BindingWhitelist::fields(*id, catalog).value(agg->field, FieldType::string) != FieldType::number)
        return std::nullopt;
    return LocalBinding{*id, *filtre, *agg};
}

std::optional<TableBinding> table(const QJsonValue &json, int columnCount, const SourceCatalogue &catalog)
{
    const auto id = source(json, catalog);
    if (!id)
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const auto champsSource = BindingWhitelist::fields(*id, catalog);
    QStringList champs;
    for (const auto &v : o.value(QStringLiteral("fields")).toArray())
        if (v.isString())
            champs << v.toString();
    champs = champs.mid(0, std::max(1, columnCount));
    if (champs.isEmpty())
        return std::nullopt;
    for (const auto &c : champs)
        if (!champsSource.contains(c))
            return std::nullopt;
    const auto filtre = clauses(o.value(QStringLiteral("filter")), *id, catalog);
    if (!filtre)
        return std::nullopt;
    std::optional<QString> tri;
    if (const QJsonValue s = o.value(QStringLiteral("sort")); s.isString() && champsSource.contains(s.toString()))
        tri = s.toString();
    const QJsonValue desc = o.value(QStringLiteral("sortDescending"));
    const auto limite = tronque(o.value(QStringLiteral("limit")));
    return TableBinding{*id,
                        *filtre,
                        champs,
                        tri,
                        desc.isBool() ? desc.toBool() : true,
                        int(limite.value_or(8)),
                        nonVide(o.value(QStringLiteral("rowActionLabel"))),
                        nonVide(o.value(QStringLiteral("rowActionIntent"))),
                        CardSpecParser::parseAction(o.value(QStringLiteral("rowAction")))};
}

std::optional<Threshold> threshold(const QJsonValue &json, const SourceCatalogue &catalog)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject entree = json.toObject();
    const QJsonObject condition = entree.value(QStringLiteral("when")).isObject()
                                      ? entree.value(QStringLiteral("when")).toObject()
                                      : entree;
    const auto liaison = value(condition.contains(QStringLiteral("binding")) ? condition.value(QStringLiteral("binding"))
                                                                             : QJsonValue(condition),
                               catalog);
    if (!liaison)
        return std::nullopt;
    const QJsonValue opBrut = condition.value(QStringLiteral("op"));
    const auto op = filterOpFromRaw(opBrut.isString() ? opBrut.toString().toLower() : QStringLiteral("gt"));
    const QJsonValue valeur = condition.value(QStringLiteral("value"));
    if (!op || !valeur.isDouble())
        return std::nullopt;
    const QJsonValue message = entree.value(QStringLiteral("message"));
    const QJsonValue dire = entree.value(QStringLiteral("say"));
    const QJsonValue once = entree.value(QStringLiteral("once"));
    return Threshold{*liaison,
                     *op,
                     valeur.toDouble(),
                     message.isString() ? message.toString() : QStringLiteral("Seuil franchi"),
                     dire.isBool() ? dire.toBool() : true,
                     !(once.isString() && once.toString() == QLatin1String("always"))};
}

QList<Threshold> thresholds(const QJsonValue &json, const SourceCatalogue &catalog)
{
    QList<Threshold> liste;
    for (const auto &element : json.toArray())
        if (const auto t = threshold(element, catalog))
            liste << *t;
    return liste;
}

QList<MCPRowMap> rowMaps(const QJsonValue &json, const SourceCatalogue &catalog)
{
    QList<MCPRowMap> liste;
    for (const auto &element : json.toArray()) {
        const auto carte = rowMap(element, catalog);
        if (!carte || std::any_of(liste.begin(), liste.end(),
                                  [&](const MCPRowMap &m) { return m.source.toLower() == carte->source.toLower(); }))
            continue;
        liste << *carte;
        if (liste.size() == 2)
            break;
    }
    return liste;
}

std::optional<MCPCallSpec> mcpCall(const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    if (!o.value(QStringLiteral("tool")).isString() || !o.value(QStringLiteral("argsJSON")).isString())
        return std::nullopt;
    return MCPCallSpec{texte(o, "tool"), texte(o, "argsJSON")};
}

} // namespace BindingParser

namespace BindingEncoder {

QString aggregate(const BindingAgg &agg)
{
    switch (agg.kind) {
    case BindingAgg::Kind::count: return QStringLiteral("count");
    case BindingAgg::Kind::sum: return QStringLiteral("sum:") + agg.field;
    case BindingAgg::Kind::min: return QStringLiteral("min:") + agg.field;
    case BindingAgg::Kind::max: return QStringLiteral("max:") + agg.field;
    }
    return {};
}

QJsonObject encodeFilter(const QList<FilterClause> &filter)
{
    QJsonObject o;
    for (const auto &c : filter)
        o.insert(c.field, c.op == FilterOp::eq ? operandeJSON(c.operand)
                                               : QJsonValue(QJsonObject{{toRaw(c.op), operandeJSON(c.operand)}}));
    return o;
}

QJsonObject value(const ValueBinding &binding)
{
    if (const auto *l = std::get_if<LocalBinding>(&binding)) {
        QJsonObject o{{QStringLiteral("source"), l->source.rawValue}, {QStringLiteral("agg"), aggregate(l->agg)}};
        if (!l->filter.isEmpty())
            o.insert(QStringLiteral("filter"), encodeFilter(l->filter));
        return o;
    }
    if (const auto *e = std::get_if<ExtractBinding>(&binding)) {
        QJsonObject o{{QStringLiteral("extract"), e->path}};
        if (e->format != RowFormat::none)
            o.insert(QStringLiteral("format"), toRaw(e->format));
        return o;
    }
    const auto &s = std::get<SouteBinding>(binding);
    QJsonObject soute{{QStringLiteral("colonne"), s.colonne}, {QStringLiteral("agg"), toRaw(s.agg)}};
    if (!s.fichier.isEmpty())
        soute.insert(QStringLiteral("fichier"), s.fichier);
    if (s.feuille)
        soute.insert(QStringLiteral("feuille"), *s.feuille);
    return {{QStringLiteral("soute"), soute}};
}

QJsonObject table(const TableBinding &b)
{
    QJsonObject o{{QStringLiteral("source"), b.source.rawValue},
                  {QStringLiteral("fields"), QJsonArray::fromStringList(b.fields)},
                  {QStringLiteral("limit"), b.limit},
                  {QStringLiteral("sortDescending"), b.sortDescending}};
    if (!b.filter.isEmpty())
        o.insert(QStringLiteral("filter"), encodeFilter(b.filter));
    if (b.sort)
        o.insert(QStringLiteral("sort"), *b.sort);
    if (b.rowActionLabel)
        o.insert(QStringLiteral("rowActionLabel"), *b.rowActionLabel);
    if (b.rowActionIntent)
        o.insert(QStringLiteral("rowActionIntent"), *b.rowActionIntent);
    if (b.rowAction)
        o.insert(QStringLiteral("rowAction"), CardSpecEncoder::encodeAction(*b.rowAction));
    return o;
}

QJsonObject threshold(const Threshold &t)
{
    QJsonObject quand = value(t.binding);
    quand.insert(QStringLiteral("op"), toRaw(t.op));
    quand.insert(QStringLiteral("value"), t.value);
    return {{QStringLiteral("when"), quand},
            {QStringLiteral("message"), t.message},
            {QStringLiteral("say"), t.say},
            {QStringLiteral("once"), t.once ? QStringLiteral("perCrossing") : QStringLiteral("always")}};
}

QJsonObject mcpCall(const MCPCallSpec &call)
{
    return {{QStringLiteral("tool"), call.tool}, {QStringLiteral("argsJSON"), call.argsJSON}};
}

} // namespace BindingEncoder

namespace {

QString compact(const QJsonArray &a)
{
    const QByteArray octets = QJsonDocument(a).toJson(QJsonDocument::Compact);
    return octets.isEmpty() ? QStringLiteral("[]") : QString::fromUtf8(octets);
}

QJsonValue lire(const std::optional<QString> &text)
{
    if (!text)
        return {};
    QJsonParseError erreur{};
    const auto doc = QJsonDocument::fromJson(text->toUtf8(), &erreur);
    return erreur.error == QJsonParseError::NoError && doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
}

} // namespace

namespace ThresholdCodec {

QString encode(const QList<Threshold> &thresholds)
{
    QJsonArray a;
    for (const auto &t : thresholds)
        a << BindingEncoder::threshold(t);
    return compact(a);
}

QList<Threshold> decode(const std::optional<QString> &text, const SourceCatalogue &catalog)
{
    return BindingParser::thresholds(lire(text), catalog);
}

} // namespace ThresholdCodec

namespace MCPRowMapCodec {

QJsonObject encodeOne(const MCPRowMap &m)
{
    QJsonArray champs;
    for (const auto &f : m.fields) {
        QJsonObject o{{QStringLiteral("name"), f.name}, {QStringLiteral("path"), f.path}, {QStringLiteral("type"), toRaw(f.type)}};
        if (f.format != RowFormat::none)
            o.insert(QStringLiteral("format"), toRaw(f.format));
        champs << o;
    }
    return {{QStringLiteral("source"), m.source},
            {QStringLiteral("call"), m.call},
            {QStringLiteral("rows"), m.rows},
            {QStringLiteral("fields"), champs}};
}

QString encode(const QList<MCPRowMap> &rowMaps)
{
    QJsonArray a;
    for (const auto &m : rowMaps)
        a << encodeOne(m);
    return compact(a);
}

QList<MCPRowMap> decode(const std::optional<QString> &text)
{
    return BindingParser::rowMaps(lire(text), SourceCatalog::builtin());
}

} // namespace MCPRowMapCodec
