#include "kit/companions/GeometrieAvatar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

struct LignePose {
    double sep, lift, len, thick, tilt, openL, openR, arc, yaw, pitch, roll, scale;
};

// In the order of the expressions.
constexpr LignePose poses[] = {
    {0.32, 0.34, 0.3, 0.115, -1.25, 1, 1, 0, 0.1, 0.02, 0, 0.94},         // neutre
    {0.32, 0.34, 0.33, 0.115, -1.25, 1.05, 1.05, 0, 0.1, 0.1, 0, 0.94},   // eveille
    {0.32, 0.36, 0.17, 0.055, -0.06, 1, 1, 0.95, 0.1, 0.1, 0, 0.94},      // joie
    {0.32, 0.38, 0.19, 0.05, -0.04, 1, 1, 1.05, 0.1, 0.16, 0, 0.95},      // rire
    {0.32, 0.34, 0.34, 0.155, -1.45, 1.15, 1.15, 0, 0.1, 0.16, 0, 0.96},  // surprise
    {0.32, 0.2, 0.3, 0.115, -1.25, 0.22, 0.18, 0, 0.1, -0.16, 0, 0.94},   // somnolent
    {0.32, 0.16, 0.3, 0.115, -1.25, 0.06, 0.06, 0, 0.1, -0.2, 0, 0.88},   // endormi
    {0.32, 0.34, 0.3, 0.115, -1.34, 0.3, 0.18, 0, 0.42, -0.05, 0, 0.94},  // mefiant
    {0.32, 0.34, 0.3, 0.115, -1.25, 1.05, 0.05, 0, 0.1, 0.02, 0.08, 0.94}, // clin
    {0.32, 0.3, 0.24, 0.1, -0.9, 1, 1, 0.4, 0.1, -0.12, 0, 0.94},         // colere
    {0.32, 0.34, 0.27, 0.115, -1.25, 1, 0.62, 0, -0.52, 0.28, 0, 0.94},   // pensif
    {0.32, 0.34, 0.26, 0.1, -1.25, 1, 1, 0, 0.62, 0.02, 0, 0.94},         // balayage
    {0.3, 0.34, 0.32, 0.115, -1.25, 1, 1, 0, 0, 0.04, 0, 0.94},           // attentif
    {0.32, 0.26, 0.16, 0.06, 0.05, 1, 1, -0.75, 0.1, -0.22, 0, 0.94},     // triste
    {0.32, 0.34, 0.3, 0.115, -1.1, 0.9, 0.5, 0, -0.3, 0.02, 0.16, 0.94},  // confus
    {0.32, 0.34, 0.24, 0.115, -1.25, 0.8, 0.8, 0, 0.1, 0.3, 0, 0.95},     // fier
    {0.28, 0.34, 0.26, 0.075, -1.32, 1, 1, 0, 0.06, 0.02, 0, 0.94},       // concentre
    {0.32, 0.34, 0.36, 0.14, -1.18, 1.15, 1.15, 0, 0.1, 0.14, 0, 0.98},   // excite
    {0.32, 0.34, 0.22, 0.115, -1.25, 0.6, 0.6, 0, 0.46, -0.22, 0, 0.88},  // timide
    {0.32, 0.34, 0.26, 0.09, -1.25, 0.5, 0.5, 0, 0, 0, 0, 0.94},          // vide
    {0.32, 0.34, 0.3, 0.115, -1.25, 1, 1, 0, -0.4, 0.22, 0, 0.94},        // reflexion
    {0.32, 0.34, 0.3, 0.115, -1.25, 1, 1, 0, 0.1, 0.02, 0, 0.94},         // alerte
    {0.32, 0.34, 0.3, 0.115, -1.25, 1, 1, 0, 0.1, 0.02, 0, 0.94},         // minuscule
};
static_assert(std::size(poses) == Expressions::nombre);

struct Forme {
    int lobes = 0; // 0: a circle
    double p = 1, phase = 0, sx = 1, sy = 1, effilement = 0;
};

std::vector<QPointF> echantillonner(const Forme &f)
{
    std::vector<QPointF> points;
    points.reserve(Silhouettes::echantillons);
    double loin = 0;
    for (int i = 0; i < Silhouettes::echantillons; ++i) {
        const double theta = 2 * pi * i / Silhouettes::echantillons;
        double r = 1;
        if (f.lobes > 0) {
            double somme = 0;
            for (int k = 0; k < f.lobes; ++k)
                somme += std::pow(std::max(0.0, std::cos(theta + f.phase - 2 * pi * k / f.lobes)), f.p);
            r = somme > 0 ? std::pow(somme, -1 / f.p) : 1;
        }
        const double y = f.sy * r * std::sin(theta);
        const double x = f.sx * r * std::cos(theta) * (1 + f.effilement * y / 2);
        points.emplace_back(x, y);
        loin = std::max(loin, std::hypot(x, y));
    }
    if (loin > 0)
        for (QPointF &p : points)
            p /= loin;
    return points;
}

std::vector<Silhouettes::Partie> construire(SilhouetteAvatar s)
{
    const auto une = [](QPointF c, double taille, Forme f) { return Silhouettes::Partie{c, taille, echantillonner(f)}; };
    const Forme cercle{};
    switch (s) {
    case SilhouetteAvatar::rond: return {une({0, 0}, 1, cercle)};
    case SilhouetteAvatar::squircle: return {une({0, 0}, 1, {.lobes = 4, .p = 3})};
    case SilhouetteAvatar::oeuf: return {une({0, 0}, 1, {.sy = 1.05, .effilement = -0.6})};
    case SilhouetteAvatar::hexagone: return {une({0, 0}, 1, {.lobes = 6, .p = 9})};
    case SilhouetteAvatar::triangle: return {une({0, 0}, 1, {.lobes = 3, .p = 5, .phase = pi / 2})};
    case SilhouetteAvatar::pilule: return {une({0, 0}, 1, {.lobes = 4, .p = 2.1, .sx = 0.6})};
    case SilhouetteAvatar::goutte: return {une({0, 0}, 1, {.sy = 1.02, .effilement = 0.85})};
    case SilhouetteAvatar::point: return {une({0, 0}, 0.26, cercle)};
    case SilhouetteAvatar::troisPoints:
        return {une({-0.62, 0}, 0.19, cercle), une({0, 0}, 0.19, cercle), une({0.62, 0}, 0.19, cercle)};
    case SilhouetteAvatar::exclamation:
        return {une({0.02, 0.3}, 0.52, {.lobes = 4, .p = 2.4, .sx = 0.26, .effilement = 0.45}),
                une({0, -0.7}, 0.13, cercle)};
    }
    return {};
}

} // namespace

PoseAvatar PoseAvatar::de(ExpressionAvatar e)
{
    const LignePose &l = poses[int(e)];
    return {l.sep, l.lift, l.len, l.thick, 1, l.tilt, 1, l.openL, l.openR, l.arc, l.arc, l.yaw, l.pitch, l.roll, l.scale};
}

PoseAvatar PoseAvatar::interpole(const PoseAvatar &vers, double t) const
{
    if (t <= 0)
        return *this;
    if (t >= 1)
        return vers;
    const auto m = [t](double a, double b) { return a + (b - a) * t; };
    return {m(sep, vers.sep),     m(lift, vers.lift),   m(len, vers.len),       m(thick, vers.thick),
            m(round, vers.round), m(tilt, vers.tilt),   m(mirror, vers.mirror), m(openL, vers.openL),
            m(openR, vers.openR), m(arcL, vers.arcL),   m(arcR, vers.arcR),     m(yaw, vers.yaw),
            m(pitch, vers.pitch), m(roll, vers.roll),   m(scale, vers.scale)};
}

namespace Silhouettes {

const std::vector<Partie> &parties(SilhouetteAvatar s)
{
    static const std::array<std::vector<Partie>, 10> toutes = [] {
        std::array<std::vector<Partie>, 10> t;
        for (int i = 0; i < 10; ++i)
            t[i] = construire(SilhouetteAvatar(i));
        return t;
    }();
    return toutes[int(s)];
}

double porteUnVisage(SilhouetteAvatar s)
{
    using enum SilhouetteAvatar;
    return s == point || s == troisPoints || s == exclamation ? 0 : 1;
}

SilhouetteAvatar de(HumeurCompagnon h)
{
    switch (h) {
    case HumeurCompagnon::souci: return SilhouetteAvatar::triangle;
    case HumeurCompagnon::sommeil: return SilhouetteAvatar::oeuf;
    default: return SilhouetteAvatar::squircle;
    }
}

std::optional<SilhouetteAvatar> imposee(ExpressionAvatar e)
{
    switch (e) {
    case ExpressionAvatar::reflexion: return SilhouetteAvatar::troisPoints;
    case ExpressionAvatar::alerte: return SilhouetteAvatar::exclamation;
    case ExpressionAvatar::minuscule: return SilhouetteAvatar::point;
    default: return std::nullopt;
    }
}

std::pair<std::vector<Partie>, std::vector<Partie>> apparier(SilhouetteAvatar sa, SilhouetteAvatar sb)
{
    const std::vector<Partie> &a = parties(sa), &b = parties(sb);
    const std::size_t n = std::max(a.size(), b.size());
    std::pair<std::vector<Partie>, std::vector<Partie>> paires;
    for (std::size_t i = 0; i < n; ++i) {
        const Partie &pa = a[std::min(i, a.size() - 1)], &pb = b[std::min(i, b.size() - 1)];
        paires.first.push_back(i < a.size() ? pa : Partie{pb.centre, 0, pa.contour});
        paires.second.push_back(i < b.size() ? pb : Partie{pa.centre, 0, pb.contour});
    }
    return paires;
}

} // namespace Silhouettes

namespace GeometrieAvatar {

Point3 tourner(const Point3 &p, double yaw, double pitch, double roll)
{
    const double x1 = std::cos(roll) * p.x - std::sin(roll) * p.y;
    const double y1 = std::sin(roll) * p.x + std::cos(roll) * p.y;
    const double y2 = std::sin(pitch) * p.z + std::cos(pitch) * y1;
    const double z2 = std::cos(pitch) * p.z - std::sin(pitch) * y1;
    const double x3 = std::cos(yaw) * x1 + std::sin(yaw) * z2;
    const double z3 = std::cos(yaw) * z2 - std::sin(yaw) * x1;
    return {x3, y2, z3};
}

Point3 poserSurSphere(double lon, double lat, double a, double b)
{
    const Point3 c{std::sin(lon) * std::cos(lat), std::sin(lat), std::cos(lon) * std::cos(lat)};
    const double d = std::hypot(a, b);
    if (d < 1e-9)
        return c;
    const Point3 est{std::cos(lon), 0, -std::sin(lon)};
    const Point3 nord{-std::sin(lon) * std::sin(lat), std::cos(lat), -std::cos(lon) * std::sin(lat)};
    const double ea = a / d, nb = b / d;
    const Point3 t{ea * est.x + nb * nord.x, ea * est.y + nb * nord.y, ea * est.z + nb * nord.z};
    return {c.x * std::cos(d) + t.x * std::sin(d), c.y * std::cos(d) + t.y * std::sin(d),
            c.z * std::cos(d) + t.z * std::sin(d)};
}

std::vector<Point3> couperALAvant(const std::vector<Point3> &contour)
{
    struct Garde {
        Point3 p;
        bool bord;
    };
    std::vector<Garde> gardes;
    const std::size_t m = contour.size();
    for (std::size_t k = 0; k < m; ++k) {
        const Point3 &p = contour[k], &q = contour[(k + 1) % m];
        if (p.z >= 0)
            gardes.push_back({p, false});
        if ((p.z < 0) != (q.z < 0)) {
            const double t = p.z / (p.z - q.z);
            double x = p.x + (q.x - p.x) * t, y = p.y + (q.y - p.y) * t;
            if (const double l = std::hypot(x, y); l > 0)
                x /= l, y /= l;
            gardes.push_back({{x, y, 0}, true});
        }
    }
    std::vector<Point3> avant;
    for (std::size_t i = 0; i < gardes.size(); ++i) {
        avant.push_back(gardes[i].p);
        const Garde &suivant = gardes[(i + 1) % gardes.size()];
        if (!gardes[i].bord || !suivant.bord)
            continue;
        const double alpha = std::atan2(gardes[i].p.y, gardes[i].p.x);
        const double delta = std::remainder(std::atan2(suivant.p.y, suivant.p.x) - alpha, 2 * pi);
        const int n = std::max(2, int(std::lround(std::abs(delta) / 0.12)));
        for (int j = 1; j < n; ++j)
            avant.push_back({std::cos(alpha + delta * j / n), std::sin(alpha + delta * j / n), 0});
    }
    return avant;
}

std::vector<QPointF> contourOeil(double len, double thick, double round, double tilt, double arc, double open)
{
    const double k = 4.2 * arc;
    const bool courbe = std::abs(k) >= 1e-4;
    const double rho = courbe ? 1 / k : 0;
    const double cap = thick * std::clamp(round, 0.0, 1.0);
    const auto C = [&](double s) { return courbe ? QPointF(rho * std::sin(k * s), rho * std::cos(k * s) - rho) : QPointF(s, 0); };
    const auto N = [&](double s) { return courbe ? QPointF(std::sin(k * s), std::cos(k * s)) : QPointF(0, 1); };
    const auto D = [&](double s) { return courbe ? QPointF(std::cos(k * s), -std::sin(k * s)) : QPointF(1, 0); };

    std::vector<QPointF> points;
    points.reserve(64);
    for (int j = 0; j <= 22; ++j) {
        const double s = len * (2.0 * j / 22 - 1);
        points.push_back(C(s) + thick * N(s));
    }
    for (int m = 1; m <= 9; ++m) {
        const double phi = pi * m / 10;
        points.push_back(C(len) + cap * std::sin(phi) * D(len) + thick * std::cos(phi) * N(len));
    }
    for (int j = 0; j <= 22; ++j) {
        const double s = len * (1 - 2.0 * j / 22);
        points.push_back(C(s) - thick * N(s));
    }
    for (int m = 1; m <= 9; ++m) {
        const double phi = pi * m / 10;
        points.push_back(C(-len) - cap * std::sin(phi) * D(-len) - thick * std::cos(phi) * N(-len));
    }
    for (QPointF &p : points)
        p = {std::cos(tilt) * p.x() - std::sin(tilt) * p.y(), open * (std::sin(tilt) * p.x() + std::cos(tilt) * p.y())};
    return points;
}

} // namespace GeometrieAvatar

double TirageAvatar::suivant()
{
    etat ^= etat << 13;
    etat ^= etat >> 7;
    etat ^= etat << 17;
    return double(etat % 1'000'000) / 1'000'000.0;
}

double TirageAvatar::dans(IntervalleAvatar i) { return i.bas + (i.haut - i.bas) * suivant(); }

ExpressionAvatar TirageAvatar::piocher(const std::vector<ExpressionAvatar> &liste, std::optional<ExpressionAvatar> sauf)
{
    if (liste.empty())
        return ExpressionAvatar::neutre;
    std::vector<ExpressionAvatar> candidats;
    for (ExpressionAvatar e : liste)
        if (!sauf || e != *sauf)
            candidats.push_back(e);
    if (candidats.empty())
        candidats = liste;
    const auto n = candidats.size();
    return candidats[std::min(n - 1, std::size_t(suivant() * double(n)))];
}
