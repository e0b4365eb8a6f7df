#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

// The vocabulary of the drawing layer: tools, text and stroke styles, points and shapes, the
// geometry of a shape, and the JSON form in which `dessins.json` keeps them.

enum class OutilDessin { selection, main, rectangle, losange, ellipse, fleche, ligne, crayon, texte, gomme };
enum class PoliceDessin { manuscrite, sansSerif, serif, monospace };
enum class AlignementDessin { gauche, centre, droite };
enum class StyleTraitDessin { plein, tiret, point };
enum class RugositeDessin { nette, esquisse, manuscrite };

namespace OutilsDessin {
QList<OutilDessin> tous();
QString toRaw(OutilDessin o);
std::optional<OutilDessin> fromRaw(const QString &raw);
QString libelle(OutilDessin o);
// While such a tool is current, drags on the canvas draw instead of panning or moving windows.
bool prendLaSouris(OutilDessin o);
// The tools that draw a stroke shape by dragging.
bool trace(OutilDessin o);
} // namespace OutilsDessin

namespace PolicesDessin {
QList<PoliceDessin> toutes();
QString toRaw(PoliceDessin p);
std::optional<PoliceDessin> fromRaw(const QString &raw);
QString libelle(PoliceDessin p);
// The face of a text shape: the family, and whether it is set in italic.
QString famille(PoliceDessin p);
bool italique(PoliceDessin p);
} // namespace PolicesDessin

namespace AlignementsDessin {
QList<AlignementDessin> tous();
QString toRaw(AlignementDessin a);
std::optional<AlignementDessin> fromRaw(const QString &raw);
QString libelle(AlignementDessin a);
} // namespace AlignementsDessin

namespace StylesTraitDessin {
QList<StyleTraitDessin> tous();
QString toRaw(StyleTraitDessin s);
std::optional<StyleTraitDessin> fromRaw(const QString &raw);
QString libelle(StyleTraitDessin s);
} // namespace StylesTraitDessin

namespace RugositesDessin {
QList<RugositeDessin> toutes();
QString toRaw(RugositeDessin r);
std::optional<RugositeDessin> fromRaw(const QString &raw);
QString libelle(RugositeDessin r);
} // namespace RugositesDessin

// A point of the canvas world, before zoom and scroll, y growing downwards.
struct PointDessin {
    double x = 0;
    double y = 0;
    bool operator==(const PointDessin &) const = default;
};

struct FormeDessin {
    QString id;
    OutilDessin outil = OutilDessin::rectangle;
    QList<PointDessin> points;
    QString couleur;
    double epaisseur = 2.5;
    double opacite = 1;
    QString texte;
    std::optional<QString> etiquette;
    std::optional<double> tailleTexte;
    std::optional<PoliceDessin> policeTexte;
    std::optional<AlignementDessin> alignementTexte;
    std::optional<StyleTraitDessin> styleTrait;
    std::optional<RugositeDessin> rugosite;
    double rang = 0;

    bool operator==(const FormeDessin &) const = default;

    static constexpr double tailleParDefaut = 19;

    // The shape's frame in world coordinates: the points' box grown by the stroke (at least 8),
    // or for a text the room its characters take.
    QRectF cadre() const;
    // Whether a click at `p` takes this shape: anywhere inside the frame of a closed shape,
    // near the segment for lines, arrows and pencil strokes.
    bool touche(PointDessin p) const;

    static QRectF cadreTexte(PointDessin origine, const QString &texte, double taille);
    static double distanceSegment(PointDessin p, PointDessin a, PointDessin b);
};

// The positions of `formes` by rank, ascending (or descending), shapes of equal rank in list order.
std::vector<qsizetype> ordreParRang(const QList<FormeDessin> &formes, bool croissant = true);

// The file's form: one JSON array of shape objects, optional keys left out when absent.
namespace CodecDessins {
// The reason, in French, when the bytes are not a whole valid array of shapes.
std::expected<QList<FormeDessin>, QString> lire(const QByteArray &octets);
// None when a number is not finite: such a list is not written.
std::optional<QByteArray> ecrire(const QList<FormeDessin> &formes);
} // namespace CodecDessins
