#pragma once

#include "kit/companions/HumeurCompagnon.h"

#include <QPointF>

#include <cstdint>
#include <vector>

// The avatar's eyes and head: fifteen numbers, moved between expressions.
struct PoseAvatar {
    double sep = 0.32, lift = 0.34, len = 0.3, thick = 0.115, round = 1, tilt = -1.25, mirror = 1;
    double openL = 1, openR = 1, arcL = 0, arcR = 0;
    double yaw = 0.1, pitch = 0.02, roll = 0, scale = 0.94;

    static PoseAvatar repos() { return {}; }
    static PoseAvatar de(ExpressionAvatar e);
    // This pose for t ≤ 0, the target for t ≥ 1, each number moved linearly in between.
    PoseAvatar interpole(const PoseAvatar &vers, double t) const;

    bool operator==(const PoseAvatar &) const = default;
};

enum class SilhouetteAvatar { rond, squircle, oeuf, hexagone, triangle, pilule, goutte, point, troisPoints, exclamation };

namespace Silhouettes {

inline constexpr int echantillons = 120;

struct Partie {
    QPointF centre;
    double taille = 1;
    std::vector<QPointF> contour; // 120 points, the farthest at distance 1
    bool operator==(const Partie &) const = default;
};

const std::vector<Partie> &parties(SilhouetteAvatar s);
double porteUnVisage(SilhouetteAvatar s);
SilhouetteAvatar de(HumeurCompagnon h);
std::optional<SilhouetteAvatar> imposee(ExpressionAvatar e);
// Two part lists of equal length; a part on one side only grows from, or shrinks to, size 0
// at the other side's position.
std::pair<std::vector<Partie>, std::vector<Partie>> apparier(SilhouetteAvatar a, SilhouetteAvatar b);

} // namespace Silhouettes

struct Point3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Point3 &) const = default;
};

// Everything on the unit head sphere: x right, y up, z towards the viewer.
namespace GeometrieAvatar {
Point3 tourner(const Point3 &p, double yaw, double pitch, double roll);
Point3 poserSurSphere(double lon, double lat, double a, double b);
// The front half of a closed outline on the sphere, closed along the rim.
std::vector<Point3> couperALAvant(const std::vector<Point3> &contour);
std::vector<QPointF> contourOeil(double len, double thick, double round, double tilt, double arc, double open);
} // namespace GeometrieAvatar

// One frame, ready to draw: x right, y down, centred on the avatar.
struct RenduAvatar {
    std::vector<std::vector<QPointF>> corps;
    std::vector<std::vector<QPointF>> yeux;
    double opaciteYeux = 0;
};

// A small xorshift generator: the same seed always draws the same durations and expressions.
class TirageAvatar {
public:
    explicit TirageAvatar(std::uint64_t graine) : etat(graine <= 1 ? 1 : graine) {}
    double suivant();
    double dans(IntervalleAvatar i);
    ExpressionAvatar piocher(const std::vector<ExpressionAvatar> &liste, std::optional<ExpressionAvatar> sauf);
    std::uint64_t etat;
};
