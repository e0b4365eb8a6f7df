#include "cardspec/CardSpecJSON.h"

#include "brains/JSONExtract.h"
#include "cardspec/LiaisonsJSON.h"
#include "shell/Traduction.h"
#include "kit/texte/Pliage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace LectureJSON {

QString shortest(double d)
{
    constexpr double borne = 9223372036854775808.0;
    if (std::isfinite(d) && d == std::trunc(d) && d > -borne && d < borne)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> scalarText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isBool())
        return v.toBool() ? QStringLiteral("oui") : QStringLiteral("non");
    if (v.isDouble())
        return shortest(v.toDouble());
    return std::nullopt;
}

std::optional<double> exact(const QString &texte)
{
    QString t = texte;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // strtod would skip leading white space; the whole text must be the number.
    if (t.isEmpty() || t.front().isSpace() || t.front() == QChar(0))
        return std::nullopt;
    const QByteArray octets = t.toUtf8();
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    char *fin = nullptr;
    const double d = strtod_l(octets.constData(), &fin, c);
    if (fin == octets.constData() || fin != octets.constData() + octets.size())
        return std::nullopt;
    // Infinity and not-a-number would make a card the writer cannot save.
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<double> real(const QString &texte)
{
    return exact(Pliage::rognerEspacesTabs(texte));
}

std::optional<double> real(const QJsonValue &v)
{
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    if (v.isString())
        return real(v.toString());
    return std::nullopt;
}

} // namespace LectureJSON

namespace {

using LectureJSON::scalarText;

QString rogner(const QString &t) { return t.trimmed(); }

std::optional<QString> texteNonVide(const QJsonValue &v)
{
    return v.isString() && !v.toString().isEmpty() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<QString> texteRogne(const QJsonValue &v)
{
    const auto t = scalarText(v);
    if (!t || rogner(*t).isEmpty())
        return std::nullopt;
    return rogner(*t);
}

std::optional<qint64> entierJSON(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d != std::trunc(d) || std::abs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

QString cleTriee(const QJsonObject &o)
{
    // QJsonObject keeps its keys sorted, so compact text is already in key order.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Tone ton(const QJsonValue &v, Tone defaut)
{
    return v.isString() ? toneFromRaw(v.toString().toLower()).value_or(defaut) : defaut;
}

QList<QJsonObject> objets(const QJsonValue &v)
{
    QList<QJsonObject> liste;
    for (const auto &e : v.toArray())
        if (e.isObject())
            liste << e.toObject();
    return liste;
}

std::optional<KPIItem> figure(const QJsonObject &o, const SourceCatalogue &catalog)
{
    const auto label = scalarText(o.value(QStringLiteral("label")));
    const auto valeur = scalarText(o.value(QStringLiteral("value")));
    if (!label || !valeur)
        return std::nullopt;
    return KPIItem{*label,
                   *valeur,
                   ton(o.value(QStringLiteral("tone")), Tone::neutral),
                   BindingParser::value(o.value(QStringLiteral("binding")), catalog),
                   SeriesBindingParser::parse(o.value(QStringLiteral("spark"))),
                   {}};
}

std::optional<BarItem> barre(const QJsonObject &o, const SourceCatalogue &catalog)
{
    const auto label = scalarText(o.value(QStringLiteral("label")));
    if (!label)
        return std::nullopt;
    const auto liaison = BindingParser::value(o.contains(QStringLiteral("valueBinding"))
                                                  ? o.value(QStringLiteral("valueBinding"))
                                                  : o.value(QStringLiteral("binding")),
                                              catalog);
    const auto valeurLue = LectureJSON::real(o.value(QStringLiteral("value")));
    if (!valeurLue && !liaison)
        return std::nullopt;
    const double valeur = valeurLue.value_or(0);
    double max = LectureJSON::real(o.value(QStringLiteral("max"))).value_or(0);
    if (max <= 0)
        max = valeur <= 1 ? 1 : valeur;
    return BarItem{*label, valeur, max, texteNonVide(o.value(QStringLiteral("display"))), liaison,
                   BindingParser::value(o.value(QStringLiteral("maxBinding")), catalog)};
}

std::optional<GenActionButton> bouton(const QJsonObject &o)
{
    const auto label = scalarText(o.value(QStringLiteral("label")));
    const auto intent = scalarText(o.value(QStringLiteral("intent")));
    if (!label || !intent || intent->isEmpty())
        return std::nullopt;
    return GenActionButton{*label, *intent, ton(o.value(QStringLiteral("tone")), Tone::accent),
                           CardSpecParser::parseAction(o.value(QStringLiteral("action")))};
}

QStringList textes(const QJsonValue &v)
{
    QStringList liste;
    for (const auto &e : v.toArray())
        if (const auto t = scalarText(e))
            liste << *t;
    return liste;
}

std::optional<TableBlock> table(const QJsonObject &o, const SourceCatalogue &catalog)
{
    const QStringList colonnes = textes(o.value(QStringLiteral("columns"))).mid(0, 4);
    if (colonnes.isEmpty())
        return std::nullopt;
    QList<TableRow> lignes;
    const QJsonArray brutes = o.value(QStringLiteral("rows")).toArray();
    for (qsizetype i = 0; i < std::min<qsizetype>(brutes.size(), 8); ++i) {
        if (!brutes[i].isObject())
            continue;
        const QJsonObject r = brutes[i].toObject();
        QStringList cellules = textes(r.value(QStringLiteral("cells"))).mid(0, colonnes.size());
        while (cellules.size() < colonnes.size())
            cellules << QString();
        lignes << TableRow{cellules, texteNonVide(r.value(QStringLiteral("actionLabel"))),
                           texteNonVide(r.value(QStringLiteral("actionIntent"))),
                           CardSpecParser::parseAction(r.value(QStringLiteral("action")))};
    }
    auto liaison = BindingParser::table(o.value(QStringLiteral("binding")), int(colonnes.size()), catalog);
    if (lignes.isEmpty() && !liaison)
        return std::nullopt;
    return TableBlock{colonnes, lignes, liaison};
}

std::optional<ClarifyForm::Field::Option> option(const QJsonValue &v)
{
    if (v.isString())
        return v.toString().isEmpty() ? std::nullopt
                                      : std::optional(ClarifyForm::Field::Option{v.toString(), v.toString()});
    if (!v.isObject())
        return std::nullopt;
    const auto valeur = scalarText(v.toObject().value(QStringLiteral("value")));
    if (!valeur || valeur->isEmpty())
        return std::nullopt;
    return ClarifyForm::Field::Option{*valeur, scalarText(v.toObject().value(QStringLiteral("display"))).value_or(*valeur)};
}

std::optional<ClarifyForm::Field> champ(const QJsonObject &o)
{
    const auto id = scalarText(o.value(QStringLiteral("id")));
    if (!id || id->isEmpty() || !o.value(QStringLiteral("kind")).isString())
        return std::nullopt;
    const QString genre = o.value(QStringLiteral("kind")).toString().toLower();
    const QJsonValue requis = o.value(QStringLiteral("required"));
    ClarifyForm::Field f{*id, scalarText(o.value(QStringLiteral("label"))).value_or(*id), ClarifyForm::Field::Text{},
                         requis.isBool() ? requis.toBool() : true};
    if (genre == QLatin1String("text")) {
        const QJsonValue multi = o.value(QStringLiteral("multiline"));
        f.kind = ClarifyForm::Field::Text{scalarText(o.value(QStringLiteral("prefill"))).value_or(QString()),
                                          multi.isBool() && multi.toBool()};
        return f;
    }
    if (genre != QLatin1String("picker"))
        return std::nullopt;
    ClarifyForm::Field::Picker choix;
    for (const auto &e : o.value(QStringLiteral("options")).toArray())
        if (const auto opt = option(e))
            choix.options << *opt;
    if (choix.options.isEmpty())
        return std::nullopt;
    choix.selected = int(std::clamp<qint64>(entierJSON(o.value(QStringLiteral("selected"))).value_or(0), 0,
                                            choix.options.size() - 1));
    f.kind = choix;
    return f;
}

std::optional<GenFormBlock> formulaire(const QJsonObject &o)
{
    const auto modele = scalarText(o.value(QStringLiteral("intentTemplate")));
    if (!modele || modele->isEmpty())
        return std::nullopt;
    QList<ClarifyForm::Field> champs;
    for (const auto &e : objets(o.value(QStringLiteral("fields"))))
        if (const auto f = champ(e); f && champs.size() < 4)
            champs << *f;
    const bool nomme = std::any_of(champs.begin(), champs.end(), [&](const ClarifyForm::Field &f) {
        return modele->contains(QLatin1Char('{') + f.id + QLatin1Char('}'));
    });
    if (!nomme)
        return std::nullopt;
    return GenFormBlock{scalarText(o.value(QStringLiteral("title"))).value_or(L(QStringLiteral("Compléter"))), champs,
                        scalarText(o.value(QStringLiteral("submitLabel"))).value_or(L(QStringLiteral("Valider"))),
                        *modele};
}

std::optional<ChartSeries> serie(const QJsonObject &o)
{
    const QJsonValue source = o.contains(QStringLiteral("spark"))     ? o.value(QStringLiteral("spark"))
                              : o.contains(QStringLiteral("binding")) ? o.value(QStringLiteral("binding"))
                                                                      : QJsonValue(o);
    const auto liaison = SeriesBindingParser::parse(source);
    if (!liaison)
        return std::nullopt;
    QString label = texteNonVide(o.value(QStringLiteral("label")))
                        .value_or(liaison->label.value_or(SeriesResolver::defaultLabel(liaison->source)));
    return ChartSeries{label, *liaison, {}};
}

std::optional<ChartBlock> graphique(const QJsonObject &o)
{
    QList<QJsonValue> candidats;
    const QJsonValue series = o.value(QStringLiteral("series"));
    if (series.isArray() && !series.toArray().isEmpty()) {
        for (const auto &e : series.toArray())
            candidats << e;
    } else if (o.contains(QStringLiteral("spark")) || o.contains(QStringLiteral("source"))) {
        candidats << QJsonValue(o);
    } else if (series.isObject()) {
        candidats << series;
    }
    QList<ChartSeries> gardees;
    for (const auto &c : candidats) {
        if (!c.isObject())
            continue;
        if (const auto s = serie(c.toObject()))
            gardees << *s;
        if (gardees.size() == 3)
            break;
    }
    if (gardees.isEmpty())
        return std::nullopt;
    const QJsonValue type = o.value(QStringLiteral("type")).isString() ? o.value(QStringLiteral("type"))
                                                                        : o.value(QStringLiteral("kind"));
    const ChartKind genre =
        type.isString() ? chartKindFromRaw(type.toString().toLower()).value_or(ChartKind::line) : ChartKind::line;
    return ChartBlock{texteNonVide(o.value(QStringLiteral("title"))), genre, gardees};
}

template<typename T, typename Lecteur>
QList<T> premiers(const QJsonValue &items, qsizetype cap, Lecteur lire)
{
    QList<T> liste;
    for (const auto &o : objets(items)) {
        if (auto item = lire(o))
            liste << *item;
        if (liste.size() == cap)
            break;
    }
    return liste;
}

} // namespace

namespace CardSpecParser {

std::optional<GenAction> parseAction(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    if (!o.value(QStringLiteral("verb")).isString())
        return std::nullopt;
    const QString brut = rogner(o.value(QStringLiteral("verb")).toString());
    std::optional<GenAction::Verb> verbe = verbFromRaw(brut);
    if (!verbe)
        for (auto v : allVerbs())
            if (toRaw(v).compare(brut, Qt::CaseInsensitive) == 0)
                verbe = v;
    if (!verbe)
        return std::nullopt;
    GenAction a{*verbe,
                texteRogne(o.value(QStringLiteral("issueId"))),
                texteRogne(o.value(QStringLiteral("text"))),
                texteRogne(o.value(QStringLiteral("state"))),
                texteRogne(o.value(QStringLiteral("target"))),
                texteRogne(o.value(QStringLiteral("tool"))),
                texteRogne(o.value(QStringLiteral("argsJSON")))};
    if (!o.contains(QStringLiteral("argsJSON")) && o.value(QStringLiteral("args")).isObject() &&
        !o.value(QStringLiteral("args")).toObject().isEmpty())
        a.argsJSON = cleTriee(o.value(QStringLiteral("args")).toObject());
    if (a.verb == GenAction::Verb::mcp && !a.tool)
        return std::nullopt;
    return a;
}

std::optional<CardBlock> parseBlock(const QJsonObject &o, const SourceCatalogue &catalog)
{
    if (!o.value(QStringLiteral("kind")).isString())
        return std::nullopt;
    const QString genre = o.value(QStringLiteral("kind")).toString().toLower();
    if (genre == QLatin1String("kpis")) {
        auto items = premiers<KPIItem>(o.value(QStringLiteral("items")), 4,
                                       [&](const QJsonObject &i) { return figure(i, catalog); });
        return items.isEmpty() ? std::nullopt : std::optional<CardBlock>(KpisBlock{items});
    }
    if (genre == QLatin1String("table")) {
        auto t = table(o, catalog);
        return t ? std::optional<CardBlock>(*t) : std::nullopt;
    }
    if (genre == QLatin1String("bars")) {
        auto items = premiers<BarItem>(o.value(QStringLiteral("items")), 6,
                                       [&](const QJsonObject &i) { return barre(i, catalog); });
        return items.isEmpty() ? std::nullopt : std::optional<CardBlock>(BarsBlock{items});
    }
    if (genre == QLatin1String("text")) {
        const auto t = scalarText(o.value(QStringLiteral("text")));
        return t && !t->isEmpty() ? std::optional<CardBlock>(TextBlock{*t}) : std::nullopt;
    }
    if (genre == QLatin1String("buttons")) {
        auto items = premiers<GenActionButton>(o.value(QStringLiteral("items")), 3, bouton);
        return items.isEmpty() ? std::nullopt : std::optional<CardBlock>(ButtonsBlock{items});
    }
    if (genre == QLatin1String("form")) {
        auto f = formulaire(o);
        return f ? std::optional<CardBlock>(*f) : std::nullopt;
    }
    static const QStringList courbes{"chart", "courbe", "graph", "graphe", "line", "area", "trend"};
    if (courbes.contains(genre)) {
        auto c = graphique(o);
        return c ? std::optional<CardBlock>(*c) : std::nullopt;
    }
    return std::nullopt;
}

namespace {

// The deepest nesting of arrays and objects in the text, strings skipped; stops past `borne`.
int profondeur(const QString &texte, int borne)
{
    int niveau = 0;
    int plus = 0;
    bool dansChaine = false;
    bool echappe = false;
    for (const QChar c : texte) {
        if (dansChaine) {
            if (echappe)
                echappe = false;
            else if (c == u'\\')
                echappe = true;
            else if (c == u'"')
                dansChaine = false;
        } else if (c == u'"') {
            dansChaine = true;
        } else if (c == u'{' || c == u'[') {
            plus = std::max(plus, ++niveau);
            if (plus > borne)
                return plus;
        } else if ((c == u'}' || c == u']') && niveau > 0) {
            --niveau;
        }
    }
    return plus;
}

std::optional<CardSpec> lireRacine(const QJsonObject *racine, const SourceCatalogue &catalog);

} // namespace

std::expected<CardSpec, RefusEnregistree> parseEnregistree(const QString &texte, const SourceCatalogue &catalog)
{
    if (texte.size() > tailleEnregistreeMax)
        return std::unexpected(RefusEnregistree::tropGrande);
    if (profondeur(texte, profondeurEnregistreeMax) > profondeurEnregistreeMax)
        return std::unexpected(RefusEnregistree::tropProfonde);
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(texte.toUtf8(), &erreur);
    if (erreur.error != QJsonParseError::NoError || !doc.isObject())
        return std::unexpected(RefusEnregistree::illisible);
    const QJsonObject racine = doc.object();
    if (auto spec = lireRacine(&racine, catalog))
        return std::move(*spec);
    return std::unexpected(RefusEnregistree::illisible);
}

std::optional<CardSpec> parse(const QString &texte, const SourceCatalogue &catalog)
{
    const auto racine = JSONExtract::firstObject(texte);
    if (!racine)
        return std::nullopt;
    return lireRacine(&*racine, catalog);
}

namespace {

std::optional<CardSpec> lireRacine(const QJsonObject *racine, const SourceCatalogue &catalog)
{
    const QJsonValue titre = racine->value(QStringLiteral("title"));
    if (!titre.isString() || rogner(titre.toString()).isEmpty())
        return std::nullopt;
    std::optional<QString> sousTitre;
    if (const QJsonValue s = racine->value(QStringLiteral("subtitle")); s.isString() && !rogner(s.toString()).isEmpty())
        sousTitre = rogner(s.toString());
    QList<CardBlock> blocs;
    for (const auto &o : objets(racine->value(QStringLiteral("blocks"))))
        if (auto b = parseBlock(o, catalog))
            blocs << *b;
    if (blocs.isEmpty())
        return std::nullopt;
    return CardSpec{rogner(titre.toString()), sousTitre, blocs};
}

} // namespace

} // namespace CardSpecParser

namespace {

void siPresent(QJsonObject &o, const char *cle, const std::optional<QString> &v)
{
    if (v)
        o.insert(QLatin1String(cle), *v);
}

QJsonObject champJSON(const ClarifyForm::Field &f)
{
    QJsonObject o{{"id", f.id}, {"label", f.label}, {"required", f.required}};
    if (const auto *t = std::get_if<ClarifyForm::Field::Text>(&f.kind)) {
        o.insert("kind", "text");
        o.insert("prefill", t->prefill);
        o.insert("multiline", t->multiline);
    } else {
        const auto &p = std::get<ClarifyForm::Field::Picker>(f.kind);
        QJsonArray options;
        for (const auto &opt : p.options)
            options << QJsonObject{{"value", opt.value}, {"display", opt.display}};
        o.insert("kind", "picker");
        o.insert("options", options);
        o.insert("selected", p.selected);
    }
    return o;
}

struct EcrireBloc {
    QJsonObject operator()(const KpisBlock &b) const
    {
        QJsonArray items;
        for (const auto &k : b.items) {
            QJsonObject o{{"label", k.label}, {"value", k.value}, {"tone", toRaw(k.tone)}};
            if (k.binding)
                o.insert("binding", BindingEncoder::value(*k.binding));
            if (k.spark)
                o.insert("spark", SeriesBindingEncoder::encode(*k.spark));
            items << o;
        }
        return {{"kind", "kpis"}, {"items", items}};
    }
    QJsonObject operator()(const TableBlock &t) const
    {
        QJsonArray lignes;
        for (const auto &r : t.rows) {
            QJsonObject o{{"cells", QJsonArray::fromStringList(r.cells)}};
            siPresent(o, "actionLabel", r.actionLabel);
            siPresent(o, "actionIntent", r.actionIntent);
            if (r.action)
                o.insert("action", CardSpecEncoder::encodeAction(*r.action));
            lignes << o;
        }
        QJsonObject o{{"kind", "table"}, {"columns", QJsonArray::fromStringList(t.columns)}, {"rows", lignes}};
        if (t.binding)
            o.insert("binding", BindingEncoder::table(*t.binding));
        return o;
    }
    QJsonObject operator()(const BarsBlock &b) const
    {
        QJsonArray items;
        for (const auto &bar : b.items) {
            QJsonObject o{{"label", bar.label}, {"value", bar.value}, {"max", bar.max}};
            siPresent(o, "display", bar.display);
            if (bar.valueBinding)
                o.insert("valueBinding", BindingEncoder::value(*bar.valueBinding));
            if (bar.maxBinding)
                o.insert("maxBinding", BindingEncoder::value(*bar.maxBinding));
            items << o;
        }
        return {{"kind", "bars"}, {"items", items}};
    }
    QJsonObject operator()(const TextBlock &t) const { return {{"kind", "text"}, {"text", t.text}}; }
    QJsonObject operator()(const ButtonsBlock &b) const
    {
        QJsonArray items;
        for (const auto &bt : b.items) {
            QJsonObject o{{"label", bt.label}, {"intent", bt.intent}, {"tone", toRaw(bt.tone)}};
            if (bt.action)
                o.insert("action", CardSpecEncoder::encodeAction(*bt.action));
            items << o;
        }
        return {{"kind", "buttons"}, {"items", items}};
    }
    QJsonObject operator()(const GenFormBlock &f) const
    {
        QJsonArray champs;
        for (const auto &c : f.fields)
            champs << champJSON(c);
        return {{"kind", "form"},
                {"title", f.title},
                {"submitLabel", f.submitLabel},
                {"intentTemplate", f.intentTemplate},
                {"fields", champs}};
    }
    QJsonObject operator()(const ChartBlock &c) const
    {
        QJsonArray series;
        for (const auto &s : c.series)
            series << QJsonObject{{"label", s.label}, {"spark", SeriesBindingEncoder::encode(s.binding)}};
        QJsonObject o{{"kind", "chart"}, {"type", toRaw(c.kind)}, {"series", series}};
        siPresent(o, "title", c.title);
        return o;
    }
};

bool fini(const CardBlock &bloc)
{
    if (const auto *b = std::get_if<BarsBlock>(&bloc))
        for (const auto &bar : b->items)
            if (!std::isfinite(bar.value) || !std::isfinite(bar.max))
                return false;
    return true;
}

} // namespace

namespace CardSpecEncoder {

QJsonObject encodeAction(const GenAction &a)
{
    QJsonObject o{{"verb", toRaw(a.verb)}};
    siPresent(o, "issueId", a.issueId);
    siPresent(o, "text", a.text);
    siPresent(o, "state", a.state);
    siPresent(o, "target", a.target);
    siPresent(o, "tool", a.tool);
    siPresent(o, "argsJSON", a.argsJSON);
    return o;
}

QString encode(const CardSpec &spec)
{
    QJsonArray blocs;
    for (const auto &b : spec.blocks) {
        // JSON has no infinity: such a bar could not be read back.
        if (!fini(b))
            return QStringLiteral("{}");
        blocs << std::visit(EcrireBloc{}, b);
    }
    QJsonObject racine{{"title", spec.title}, {"blocks", blocs}};
    siPresent(racine, "subtitle", spec.subtitle);
    const QByteArray octets = QJsonDocument(racine).toJson(QJsonDocument::Compact);
    return octets.isEmpty() ? QStringLiteral("{}") : QString::fromUtf8(octets);
}

} // namespace CardSpecEncoder
