#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// The zoom tiers: as the canvas zooms out, a node gives way to a thumbnail of its subject,
// then to a pill. Each node keeps its tier and changes it with some hysteresis, so a scale
// hovering around a threshold does not make it flicker.
enum class PalierCanvas { terminal, vignette, pastille };

namespace PaliersCanvas {

QString toRaw(PalierCanvas p);
std::optional<PalierCanvas> fromRaw(const QString &raw);

// The tier at scale s for a node now at `courant`; `actif` is the tiers setting.
PalierCanvas choisir(double s, PalierCanvas courant, bool actif);

// The type sizes and insets of the thumbnail of a node `largeur` canvas points wide.
struct MesuresVignette {
    double titre = 0;
    double corps = 0;
    double resume = 0;
    double marge = 0;
    double espacePile = 0;  // between the rows of the stack
    double espaceRangee = 0; // between the mark and the title
    double marque = 0;       // side of the tool mark
    double symbole = 0;      // size of the symbol when there is no mark
    double badge = 0;        // size of the state badge
    bool operator==(const MesuresVignette &) const = default;
};
MesuresVignette mesuresVignette(double largeur);

// The pill of a node of this size: the dot's diameter and the title's size.
struct MesuresPastille {
    double point = 0;
    double titre = 0;
    double espace = 0;
    double halo = 0; // the dot's shadow radius
    bool operator==(const MesuresPastille &) const = default;
};
MesuresPastille mesuresPastille(QSizeF taille);

} // namespace PaliersCanvas

// The user's "palier.actif" setting, read afresh at each call: on when absent or not a
// Boolean. It also sets how far the canvas may zoom out.
namespace ReglagePalier {

bool actif();
// The smallest canvas scale: 0.08 with the tiers, 0.4 without.
double echelleMin();
inline constexpr double echelleMax = 2.2;

} // namespace ReglagePalier
