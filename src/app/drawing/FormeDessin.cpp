#include "drawing/FormeDessin.h"

#include "shell/Traduction.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// One enumeration's raw values and catalogue keys, in declaration order.
template <typename E> struct Cas {
    E valeur;
    const char *raw;
    const char *libelle;
};

template <typename E, std::size_t N> QString rawDe(const Cas<E> (&table)[N], E e)
{
    for (const auto &c : table)
        if (c.valeur == e)
            return QString::fromLatin1(c.raw);
    return {};
}

template <typename E, std::size_t N> std::optional<E> deRaw(const Cas<E> (&table)[N], const QString &raw)
{
    for (const auto &c : table)
        if (raw == QLatin1StringView(c.raw))
            return c.valeur;
    return std::nullopt;
}

template <typename E, std::size_t N> QString libelleDe(const Cas<E> (&table)[N], E e)
{
    for (const auto &c : table)
        if (c.valeur == e)
            return L(QString::fromUtf8(c.libelle));
    return {};
}

template <typename E, std::size_t N> QList<E> valeurs(const Cas<E> (&table)[N])
{
    QList<E> l;
    for (const auto &c : table)
        l.append(c.valeur);
    return l;
}

constexpr Cas<OutilDessin> outils[] = {
    {OutilDessin::selection, "selection", "Sélection"},
    {OutilDessin::main, "main", "Main — déplacer la vue"},
    {OutilDessin::rectangle, "rectangle", "Rectangle"},
    {OutilDessin::losange, "losange", "Losange"},
    {OutilDessin::ellipse, "ellipse", "Ellipse"},
    {OutilDessin::fleche, "fleche", "Flèche"},
    {OutilDessin::ligne, "ligne", "Ligne"},
    {OutilDessin::crayon, "crayon", "Crayon — main levée"},
    {OutilDessin::texte, "texte", "Texte"},
    {OutilDessin::gomme, "gomme", "Gomme"},
};
constexpr Cas<PoliceDessin> polices[] = {
    {PoliceDessin::manuscrite, "manuscrite", "Manuscrite"},
    {PoliceDessin::sansSerif, "sansSerif", "Sans empattement"},
    {PoliceDessin::serif, "serif", "Avec empattement"},
    {PoliceDessin::monospace, "monospace", "Monospace"},
};
constexpr Cas<AlignementDessin> alignements[] = {
    {AlignementDessin::gauche, "gauche", "Aligner à gauche"},
    {AlignementDessin::centre, "centre", "Centrer"},
    {AlignementDessin::droite, "droite", "Aligner à droite"},
};
constexpr Cas<StyleTraitDessin> stylesTrait[] = {
    {StyleTraitDessin::plein, "plein", "Trait plein"},
    {StyleTraitDessin::tiret, "tiret", "Trait discontinu"},
    {StyleTraitDessin::point, "point", "Trait pointillé"},
};
constexpr Cas<RugositeDessin> rugosites[] = {
    {RugositeDessin::nette, "nette", "Trait net"},
    {RugositeDessin::esquisse, "esquisse", "Esquisse"},
    {RugositeDessin::manuscrite, "manuscrite", "Manuscrit"},
};

// Characters as the user sees them, not code units.
qsizetype graphemes(const QString &ligne)
{
    if (ligne.isEmpty())
        return 0;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, ligne);
    qsizetype n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

double distance(PointDessin a, PointDessin b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

namespace OutilsDessin {
QList<OutilDessin> tous() { return valeurs(outils); }
QString toRaw(OutilDessin o) { return rawDe(outils, o); }
std::optional<OutilDessin> fromRaw(const QString &raw) { return deRaw(outils, raw); }
QString libelle(OutilDessin o) { return libelleDe(outils, o); }
bool prendLaSouris(OutilDessin o) { return o != OutilDessin::selection && o != OutilDessin::main; }
bool trace(OutilDessin o)
{
    switch (o) {
    case OutilDessin::rectangle:
    case OutilDessin::losange:
    case OutilDessin::ellipse:
    case OutilDessin::fleche:
    case OutilDessin::ligne:
    case OutilDessin::crayon:
        return true;
    default:
        return false;
    }
}
} // namespace OutilsDessin

namespace PolicesDessin {
QList<PoliceDessin> toutes() { return valeurs(polices); }
QString toRaw(PoliceDessin p) { return rawDe(polices, p); }
std::optional<PoliceDessin> fromRaw(const QString &raw) { return deRaw(polices, raw); }
QString libelle(PoliceDessin p) { return libelleDe(polices, p); }
QString famille(PoliceDessin p)
{
    switch (p) {
    case PoliceDessin::serif:
        return QStringLiteral("DejaVu Serif");
    case PoliceDessin::monospace:
        return QStringLiteral("DejaVu Sans Mono");
    default:
        return QStringLiteral("DejaVu Sans");
    }
}
bool italique(PoliceDessin p) { return p == PoliceDessin::manuscrite || p == PoliceDessin::serif; }
} // namespace PolicesDessin

namespace AlignementsDessin {
QList<AlignementDessin> tous() { return valeurs(alignements); }
QString toRaw(AlignementDessin a) { return rawDe(alignements, a); }
std::optional<AlignementDessin> fromRaw(const QString &raw) { return deRaw(alignements, raw); }
QString libelle(AlignementDessin a) { return libelleDe(alignements, a); }
} // namespace AlignementsDessin

namespace StylesTraitDessin {
QList<StyleTraitDessin> tous() { return valeurs(stylesTrait); }
QString toRaw(StyleTraitDessin s) { return rawDe(stylesTrait, s); }
std::optional<StyleTraitDessin> fromRaw(const QString &raw) { return deRaw(stylesTrait, raw); }
QString libelle(StyleTraitDessin s) { return libelleDe(stylesTrait, s); }
} // namespace StylesTraitDessin

namespace RugositesDessin {
QList<RugositeDessin> toutes() { return valeurs(rugosites); }
QString toRaw(RugositeDessin r) { return rawDe(rugosites, r); }
std::optional<RugositeDessin> fromRaw(const QString &raw) { return deRaw(rugosites, raw); }
QString libelle(RugositeDessin r) { return libelleDe(rugosites, r); }
} // namespace RugositesDessin

QRectF FormeDessin::cadreTexte(PointDessin origine, const QString &texte, double taille)
{
    const double w = std::max(0.58 * taille, 1.0);
    const qsizetype n = std::max<qsizetype>(qsizetype(std::floor(320 / w)), 1);
    qsizetype lignes = 0;
    qsizetype large = 0;
    for (const QString &ligne : texte.split(QLatin1Char('\n'))) {
        const qsizetype longueur = graphemes(ligne);
        lignes += std::max<qsizetype>((longueur + n - 1) / n, 1);
        large = std::max(large, std::min(std::max<qsizetype>(longueur, 1), n));
    }
    const double largeur = std::clamp(w * double(large), 42.0, 320.0);
    const double hauteur = 1.35 * taille * double(std::max<qsizetype>(lignes, 1));
    const double marge = std::max(0.25 * taille, 8.0);
    return QRectF(origine.x - marge, origine.y - marge, largeur + 2 * marge, hauteur + 2 * marge);
}

QRectF FormeDessin::cadre() const
{
    if (points.isEmpty())
        return QRectF();
    if (outil == OutilDessin::texte)
        return cadreTexte(points.first(), texte, tailleTexte.value_or(tailleParDefaut));
    double x0 = points.first().x, x1 = x0, y0 = points.first().y, y1 = y0;
    for (const PointDessin &p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const double m = std::max(epaisseur, 8.0);
    return QRectF(x0 - m, y0 - m, x1 - x0 + 2 * m, y1 - y0 + 2 * m);
}

double FormeDessin::distanceSegment(PointDessin p, PointDessin a, PointDessin b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double d2 = dx * dx + dy * dy;
    if (d2 == 0)
        return distance(p, a);
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / d2, 0.0, 1.0);
    return distance(p, {a.x + t * dx, a.y + t * dy});
}

bool FormeDessin::touche(PointDessin p) const
{
    const QRectF c = cadre();
    // Left and top edges in, right and bottom edges out.
    if (!(p.x >= c.left() && p.x < c.left() + c.width() && p.y >= c.top() && p.y < c.top() + c.height()))
        return false;
    switch (outil) {
    case OutilDessin::fleche:
    case OutilDessin::ligne:
        return points.size() >= 2 && distanceSegment(p, points[0], points[1]) < 12;
    case OutilDessin::crayon: {
        if (points.size() == 1)
            return distance(p, points.first()) < 14;
        const double tolerance = std::max(2.5 * epaisseur, 12.0);
        for (qsizetype i = 1; i < points.size(); ++i)
            if (distanceSegment(p, points[i - 1], points[i]) < tolerance)
                return true;
        return false;
    }
    default:
        return true;
    }
}

std::vector<qsizetype> ordreParRang(const QList<FormeDessin> &formes, bool croissant)
{
    std::vector<qsizetype> ordre(size_t(formes.size()));
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
        return croissant ? formes[a].rang < formes[b].rang : formes[a].rang > formes[b].rang;
    });
    return ordre;
}

namespace CodecDessins {

namespace {

struct Lecteur {
    const QJsonObject &o;
    QString erreur;

    std::optional<QString> texte(const char *cle)
    {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (!v.isString()) {
            erreur = QStringLiteral("la clé « %1 » manque ou n'est pas un texte").arg(QLatin1StringView(cle));
            return std::nullopt;
        }
        return v.toString();
    }
    std::optional<double> nombre(const char *cle)
    {
        const QJsonValue v = o.value(QLatin1StringView(cle));
        if (!v.isDouble()) {
            erreur = QStringLiteral("la clé « %1 » manque ou n'est pas un nombre").arg(QLatin1StringView(cle));
            return std::nullopt;
        }
        return v.toDouble();
    }
    // Absent or null: fine; any other type: the file is refused.
    bool optionnel(const char *cle, QJsonValue::Type type, QJsonValue &sortie)
    {
        sortie = o.value(QLatin1StringView(cle));
        if (sortie.isUndefined() || sortie.isNull())
            return true;
        if (sortie.type() != type) {
            erreur = QStringLiteral("la clé « %1 » n'a pas le bon type").arg(QLatin1StringView(cle));
            return false;
        }
        return true;
    }
    template <typename E, typename F> bool enumeration(const char *cle, F fromRaw, std::optional<E> &champ)
    {
        QJsonValue v;
        if (!optionnel(cle, QJsonValue::String, v))
            return false;
        if (!v.isString())
            return true;
        champ = fromRaw(v.toString());
        if (!champ) {
            erreur = QStringLiteral("« %1 » n'est pas une valeur de « %2 »").arg(v.toString(), QLatin1StringView(cle));
            return false;
        }
        return true;
    }
};

std::expected<FormeDessin, QString> lireForme(const QJsonObject &o)
{
    Lecteur l{o, {}};
    FormeDessin f;
    const auto id = l.texte("id");
    const auto outil = l.texte("outil");
    if (!id || !outil)
        return std::unexpected(l.erreur);
    f.id = *id;
    const auto o2 = OutilsDessin::fromRaw(*outil);
    if (!o2)
        return std::unexpected(QStringLiteral("l'outil « %1 » est inconnu").arg(*outil));
    f.outil = *o2;
    const QJsonValue pts = o.value(QLatin1StringView("points"));
    if (!pts.isArray())
        return std::unexpected(QStringLiteral("la clé « points » manque ou n'est pas une liste"));
    const QJsonArray tableau = pts.toArray();
    f.points.reserve(tableau.size());
    for (const QJsonValue &p : tableau) {
        const QJsonObject po = p.toObject();
        const QJsonValue x = po.value(QLatin1StringView("x")), y = po.value(QLatin1StringView("y"));
        if (!p.isObject() || !x.isDouble() || !y.isDouble())
            return std::unexpected(QStringLiteral("un point n'a pas ses nombres « x » et « y »"));
        f.points.append({x.toDouble(), y.toDouble()});
    }
    const auto couleur = l.texte("couleur");
    const auto epaisseur = l.nombre("epaisseur");
    const auto opacite = l.nombre("opacite");
    const auto texte = l.texte("texte");
    const auto rang = l.nombre("rang");
    if (!couleur || !epaisseur || !opacite || !texte || !rang)
        return std::unexpected(l.erreur);
    f.couleur = *couleur;
    f.epaisseur = *epaisseur;
    f.opacite = *opacite;
    f.texte = *texte;
    f.rang = *rang;
    QJsonValue v;
    if (!l.optionnel("etiquette", QJsonValue::String, v))
        return std::unexpected(l.erreur);
    if (v.isString())
        f.etiquette = v.toString();
    if (!l.optionnel("tailleTexte", QJsonValue::Double, v))
        return std::unexpected(l.erreur);
    if (v.isDouble())
        f.tailleTexte = v.toDouble();
    if (!l.enumeration("policeTexte", PolicesDessin::fromRaw, f.policeTexte) ||
        !l.enumeration("alignementTexte", AlignementsDessin::fromRaw, f.alignementTexte) ||
        !l.enumeration("styleTrait", StylesTraitDessin::fromRaw, f.styleTrait) ||
        !l.enumeration("rugosite", RugositesDessin::fromRaw, f.rugosite))
        return std::unexpected(l.erreur);
    return f;
}

} // namespace

std::expected<QList<FormeDessin>, QString> lire(const QByteArray &octets)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(octets, &err);
    if (err.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("ce n'est pas du JSON (%1)").arg(err.errorString()));
    if (!doc.isArray())
        return std::unexpected(QStringLiteral("ce n'est pas une liste de formes"));
    QList<FormeDessin> formes;
    const QJsonArray tableau = doc.array();
    formes.reserve(tableau.size());
    for (qsizetype i = 0; i < tableau.size(); ++i) {
        if (!tableau[i].isObject())
            return std::unexpected(QStringLiteral("la forme n° %1 n'est pas un objet").arg(i + 1));
        auto f = lireForme(tableau[i].toObject());
        if (!f)
            return std::unexpected(QStringLiteral("forme n° %1 : %2").arg(i + 1).arg(f.error()));
        formes.append(std::move(*f));
    }
    return formes;
}

std::optional<QByteArray> ecrire(const QList<FormeDessin> &formes)
{
    const auto fini = [](double d) { return std::isfinite(d); };
    QJsonArray tableau;
    for (const FormeDessin &f : formes) {
        if (!fini(f.epaisseur) || !fini(f.opacite) || !fini(f.rang) || (f.tailleTexte && !fini(*f.tailleTexte)))
            return std::nullopt;
        QJsonArray points;
        for (const PointDessin &p : f.points) {
            if (!fini(p.x) || !fini(p.y))
                return std::nullopt;
            points.append(QJsonObject{{QStringLiteral("x"), p.x}, {QStringLiteral("y"), p.y}});
        }
        QJsonObject o{{QStringLiteral("id"), f.id},
                      {QStringLiteral("outil"), OutilsDessin::toRaw(f.outil)},
                      {QStringLiteral("points"), points},
                      {QStringLiteral("couleur"), f.couleur},
                      {QStringLiteral("epaisseur"), f.epaisseur},
                      {QStringLiteral("opacite"), f.opacite},
                      {QStringLiteral("texte"), f.texte},
                      {QStringLiteral("rang"), f.rang}};
        if (f.etiquette)
            o.insert(QStringLiteral("etiquette"), *f.etiquette);
        if (f.tailleTexte)
            o.insert(QStringLiteral("tailleTexte"), *f.tailleTexte);
        if (f.policeTexte)
            o.insert(QStringLiteral("policeTexte"), PolicesDessin::toRaw(*f.policeTexte));
        if (f.alignementTexte)
            o.insert(QStringLiteral("alignementTexte"), AlignementsDessin::toRaw(*f.alignementTexte));
        if (f.styleTrait)
            o.insert(QStringLiteral("styleTrait"), StylesTraitDessin::toRaw(*f.styleTrait));
        if (f.rugosite)
            o.insert(QStringLiteral("rugosite"), RugositesDessin::toRaw(*f.rugosite));
        tableau.append(o);
    }
    return QJsonDocument(tableau).toJson(QJsonDocument::Compact);
}

} // namespace CodecDessins
