#include "orb/OrbGenerateurs.h"

#include <QVarLengthArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

using namespace OrbMath;

namespace {

constexpr double deuxPi = 2 * pi;

double lire(const OrbOpts &opts, const char *cle, double defaut)
{
    const auto it = opts.constFind(QLatin1String(cle));
    return it == opts.constEnd() ? defaut : it.value();
}

std::optional<double> present(const OrbOpts &opts, const char *cle)
{
    const auto it = opts.constFind(QLatin1String(cle));
    return it == opts.constEnd() ? std::nullopt : std::optional<double>(it.value());
}

int compte(const OrbOpts &opts, const char *cle, double defaut)
{
    const double v = lire(opts, cle, defaut);
    if (!std::isfinite(v) || v < 0 || v > double(INT_MAX))
        return 0;
    return int(v);
}

// How many dots a ring of latitude λ carries: at least one, the poles' single dot.
int dotsDuCercle(double densite, double lambda)
{
    const double c = arrondi(densite * std::abs(std::cos(lambda)));
    return c < 2 ? 1 : int(c);
}

// The time of a cycle of length `periode`, within [0, periode) even before the cycle began.
double dansLeCycle(double t, double periode)
{
    double a = std::fmod(t, periode);
    if (a < 0)
        a += periode;
    return a >= periode ? 0 : a;
}

// Every point of a dotted unit sphere: L + 1 rings from the south pole to the north, each by
// increasing longitude, about `densite` dots on the equator.
template <class Point>
void parcourirSphere(int L, double densite, Point &&point)
{
    for (int i = 0; L >= 1 && i <= L; ++i) {
        const double lambda = pi * i / L - pi / 2;
        const int c = dotsDuCercle(densite, lambda);
        for (int j = 0; j < c; ++j) {
            const double phi = deuxPi * j / c;
            point(phi, std::cos(lambda) * std::cos(phi), std::sin(lambda), std::cos(lambda) * std::sin(phi));
        }
    }
}

OrbFrame finir(QList<Dot> dots, const OrbOpts &opts, QList<Line> lines = {})
{
    return finalizeFrame(std::move(dots), std::move(lines), lire(opts, "rMin", 0.3));
}

// A faint sphere of `n` dots of radius `rayon` points, as the braid and the ribbon draw it.
void sphereFantome(QList<Dot> &dots, const Vue &vue, int n, double rayon, double d)
{
    for (int i = 0; i < n; ++i) {
        const auto f = fibDir(i, n);
        const auto p = vue.projeter(rayon * f[0], rayon * f[1], rayon * f[2]);
        const double q = (p.depth / rayon + 1) / 2;
        dots.append({p.x, p.y, p.depth, 0.8 * d, 0.78, 0.1 + 0.22 * q});
    }
}

} // namespace

namespace OrbGenerateurs {

OrbFrame frameOrbits(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const Vue vue(S, 1, 0.12 * t, 0.955336489125606, 0.29552020666133955);
    const int N = compte(opts, "orbitN", 12), G = compte(opts, "ghostN", 40), P = compte(opts, "particles", 3);
    const double ghostR = lire(opts, "ghostR", 0.9), ghostA = lire(opts, "ghostA", 0.5);
    const double partR = lire(opts, "partR", 1.2), partRDepth = lire(opts, "partRDepth", 1.6);
    QList<Dot> dots;
    dots.reserve(qsizetype(N) * (G + P));
    for (int i = 0; i < N; ++i) {
        const double u1 = hashD(i, 1.7), u2 = hashD(i, 5.2), u3 = hashD(i, 8.9);
        const double theta = std::acos(2 * u2 - 1), phi = deuxPi * u1;
        const double nX = std::sin(theta) * std::cos(phi), nY = std::cos(theta), nZ = std::sin(theta) * std::sin(phi);
        const double m = std::max(std::sqrt(nX * nX + nY * nY), 0.000001);
        const double e1[3] = {-nY / m, nX / m, 0};
        const double e2[3] = {-nZ * nX / m, -nZ * nY / m, (nX * nX + nY * nY) / m};
        const double R = (S / 2) * 0.82 * (0.45 + 0.52 * u1);
        const auto point = [&](double alpha) {
            const double c = std::cos(alpha), s = std::sin(alpha);
            const auto p = vue.projeter(R * (c * e1[0] + s * e2[0]), R * (c * e1[1] + s * e2[1]),
                                        R * (c * e1[2] + s * e2[2]));
            return std::pair{p, (p.depth / R + 1) / 2};
        };
        for (int j = 0; j < G; ++j) {
            const auto [p, q] = point(deuxPi * j / G);
            dots.append({p.x, p.y, p.depth, d * ghostR, 0.72, (0.4 + 0.6 * q) * ghostA});
        }
        const double vitesse = (0.25 + 0.55 * u3) * (u3 > 0.5 ? 1 : -1);
        for (int j = 0; j < P; ++j) {
            const auto [p, q] = point(6 * u2 + vitesse * t + deuxPi * j / P);
            dots.append({p.x, p.y, p.depth, d * (partR + q * partRDepth), 0.3 - 0.22 * q, 1});
        }
    }
    return finir(std::move(dots), opts);
}

OrbFrame frameGlobe(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const double tau = 0.4 + 0.06 * std::sin(0.35 * t);
    const Vue vue(S, (S / 2) * 0.82, 0.5 * t, std::cos(tau), std::sin(tau));
    const auto scanMul = present(opts, "scanMul");
    const double g = (scanMul ? 1.2 * *scanMul + 0.5 : 1.7) * t;
    const int L = compte(opts, "latRings", 17);
    const double densite = lire(opts, "lonDensity", 44);
    const double rBase = lire(opts, "rBase", 0.6), rDepth = lire(opts, "rDepth", 1.7), rBoost = lire(opts, "rBoost", 1.0);
    const double inkFar = lire(opts, "inkFar", 0.62), inkSpan = lire(opts, "inkSpan", 0.54);
    const double dimBase = lire(opts, "dimBase", 1);
    QList<Dot> dots;
    parcourirSphere(L, densite, [&](double phi, double X, double Y, double Z) {
        const auto p = vue.projeter(X, Y, Z);
        const double q = (p.depth + 1) / 2, front = std::max(p.depth, 0.0);
        const double delta = angleDelta(0.5 * t + phi, g);
        const double beam = std::exp(-delta * delta / 0.18);
        dots.append({p.x, p.y, p.depth, d * (rBase + q * rDepth + beam * front * rBoost), inkFar - q * inkSpan,
                     dimBase + (1 - dimBase) * std::min(beam * front, 1.0)});
    });
    return finir(std::move(dots), opts);
}

namespace Cube {

QList<Move> makeMoves(int n)
{
    QList<Move> moves;
    moves.reserve(std::max(n, 0));
    for (int i = 0; i < n; ++i) {
        const int layer = std::min(int(std::floor(4 * hashD(i, 5.9))), 3);
        const double lo = 0.5 * layer - 1;
        moves.append({std::min(int(std::floor(3 * hashD(i, 2.3))), 2), lo, lo + 0.5,
                      hashD(i, 7.7) < 0.5 ? pi / 2 : -pi / 2});
    }
    return moves;
}

SolveCycle solveCycle(double t, int n, double step, double pause)
{
    SolveCycle cycle{QList<double>(std::max(n, 0), 0.0), -1};
    const double travail = 2 * n * step;
    const double a = dansLeCycle(t, pause + travail);
    if (n <= 0 || a >= travail)
        return cycle;
    const int k = std::min(int(std::floor(a / step)), 2 * n - 1);
    const double x = std::min((a - k * step) / step / 0.7, 1.0);
    const double e = (1 - x) * (1 - x) * (1 - x);
    const int m = k < n ? k : 2 * n - 1 - k;
    for (int i = 0; i < m; ++i)
        cycle.progress[i] = 1;
    cycle.progress[m] = k < n ? 1 - e : e;
    cycle.active = m;
    return cycle;
}

} // namespace Cube

OrbFrame frameRubik(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const double tau = 0.35 + 0.1 * std::sin(0.9 * t);
    const Vue vue(S, (S / 2) * 0.82, 0.55 * t, std::cos(tau), std::sin(tau));
    const int M = compte(opts, "moveCount", 14);
    const QList<Cube::Move> moves = Cube::makeMoves(M);
    const Cube::SolveCycle cycle = Cube::solveCycle(t, M, 0.42, 1.2);
    const int L = compte(opts, "latRings", 15);
    const double densite = lire(opts, "lonDensity", 40);
    const double rBase = lire(opts, "rBase", 0.6), rDepth = lire(opts, "rDepth", 1.7), rActive = lire(opts, "rActive", 0.3);
    const double inkFar = lire(opts, "inkFar", 0.62), inkSpan = lire(opts, "inkSpan", 0.54);
    QList<Dot> dots;
    parcourirSphere(L, densite, [&](double, double X, double Y, double Z) {
        double v[3] = {X, Y, Z};
        bool actif = false;
        for (int k = 0; k < M; ++k) {
            const Cube::Move &mv = moves[k];
            const double coord = v[mv.axis];
            if (!(cycle.progress[k] > 0 && coord >= mv.lo && coord < mv.hi))
                continue;
            const double th = cycle.progress[k] * mv.ang, c0 = std::cos(th), s0 = std::sin(th);
            const double x = v[0], y = v[1], z = v[2];
            if (mv.axis == 0) {
                v[1] = y * c0 - z * s0;
                v[2] = y * s0 + z * c0;
            } else if (mv.axis == 1) {
                v[0] = x * c0 + z * s0;
                v[2] = z * c0 - x * s0;
            } else {
                v[0] = x * c0 - y * s0;
                v[1] = x * s0 + y * c0;
            }
            if (k == cycle.active)
                actif = true;
        }
        const auto p = vue.projeter(v[0], v[1], v[2]);
        const double q = (p.depth + 1) / 2;
        dots.append({p.x, p.y, p.depth, d * (rBase + q * rDepth + (actif ? rActive : 0)),
                     inkFar - q * inkSpan - (actif ? 0.14 : 0), 1});
    });
    return finir(std::move(dots), opts);
}

OrbFrame frameWave(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const Vue vue(S, 1, 0.18 * t, 0.9286646355765102, 0.3709204694129827);
    const double U = (S / 2) * 0.874;
    const int L = compte(opts, "rings", 15);
    const double densite = lire(opts, "lonDensity", 40);
    const double rBase = lire(opts, "rBase", 0.6), rDepth = lire(opts, "rDepth", 1.7);
    QList<Dot> dots;
    for (int i = 0; L >= 1 && i <= L; ++i) {
        const double lambda = pi * i / L - pi / 2;
        const double w = 0.62 * std::sin(2.1 * t - 0.52 * i) + 0.38 * std::sin(1.27 * t + 0.83 * i);
        const double crete = std::max(w, 0.0);
        const double rho = U * (0.88 + 0.105 * w);
        const int c = dotsDuCercle(densite, lambda);
        for (int j = 0; j < c; ++j) {
            const double phi = deuxPi * j / c;
            const auto p = vue.projeter(rho * std::cos(lambda) * std::cos(phi), rho * std::sin(lambda),
                                        rho * std::cos(lambda) * std::sin(phi));
            const double q = (p.depth / U + 1) / 2;
            dots.append({p.x, p.y, p.depth, d * (1 + 0.4 * crete) * (rBase + q * rDepth), 0.66 - 0.56 * q - 0.1 * crete,
                         1});
        }
    }
    return finir(std::move(dots), opts);
}

OrbFrame frameWeb(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const double A = (S / 2) * 0.8 * lire(opts, "spread", 1);
    const Vue vue(S, A, 0.12 * t, 0.9492354180824408, 0.31456656061611776);
    const int N = compte(opts, "nodeN", 30), signaux = compte(opts, "signals", 5);
    const double thr = lire(opts, "thr", 0.72), nodeR = lire(opts, "nodeR", 1.4), nodeRDepth = lire(opts, "nodeRDepth", 1.8);
    const auto lineW = present(opts, "lineW");
    const double largeur = std::max(d * (lineW ? *lineW : 0.8), 0.6);

    struct Noeud {
        double X, Y, Z;
        Vue::Point p;
    };
    QList<Noeud> noeuds;
    noeuds.reserve(N);
    for (int i = 0; i < N; ++i) {
        const auto f = fibDir(i, N);
        const double X = f[0] + 0.6 * (vnoise(0.31 * i + 9, 0.24 * t) - 0.5);
        const double Y = f[1] + 0.6 * (vnoise(0.53 * i + 27, 0.21 * t) - 0.5);
        const double Z = f[2] + 0.6 * (vnoise(0.77 * i + 55, 0.27 * t) - 0.5);
        const double l = std::sqrt(X * X + Y * Y + Z * Z);
        noeuds.append({X / l, Y / l, Z / l, vue.projeter(X / l, Y / l, Z / l)});
    }
    QList<Line> lines;
    for (int p = 0; p < N; ++p)
        for (int q = p + 1; q < N; ++q) {
            const Noeud &a = noeuds[p], &b = noeuds[q];
            const double dist = std::sqrt((a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y) + (a.Z - b.Z) * (a.Z - b.Z));
            if (dist < thr)
                lines.append({a.p.x, a.p.y, b.p.x, b.p.y, 0.42,
                              (1 - dist / thr) * (0.3 + 0.55 * ((a.p.depth + b.p.depth) / 2 + 1) / 2), largeur});
        }
    QList<Dot> dots;
    dots.reserve(N + signaux);
    for (int k = 0; k < N; ++k) {
        const double g = std::sin(1.4 * t + 2.7 * k);
        const auto &p = noeuds[k].p;
        const double q = (p.depth + 1) / 2;
        dots.append({p.x, p.y, p.depth, d * (1 + 0.25 * g) * (nodeR + q * nodeRDepth), 0.55 - 0.45 * q, 1});
    }
    for (int i = 0; i < signaux && N > 0; ++i) {
        const double c = 0.55 * t + 7.31 * i;
        const int source = std::min(int(std::floor(N * hashD(std::floor(c), 3.1 * i + 1.7))), N - 1);
        const int cible = std::min(int(std::floor(N * hashD(std::floor(c), 5.7 * i + 4.2))), N - 1);
        if (source == cible)
            continue;
        const Noeud &a = noeuds[source], &b = noeuds[cible];
        const double u = frac(c);
        const double X = lerp(a.X, b.X, u), Y = lerp(a.Y, b.Y, u), Z = lerp(a.Z, b.Z, u);
        const double l = std::max(std::sqrt(X * X + Y * Y + Z * Z), 0.000001);
        const auto p = vue.projeter(X / l, Y / l, Z / l);
        const double q = (p.depth + 1) / 2;
        dots.append({p.x, p.y, p.depth, d * (1.5 * nodeR + q * nodeRDepth), 0.05, 0.5 + 0.5 * q});
    }
    return finir(std::move(dots), opts, std::move(lines));
}

OrbFrame frameBraid(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const Vue vue(S, 1, 0.4 * t, 0.955336489125606, 0.29552020666133955);
    const double R = (S / 2) * 0.76;
    const int n = compte(opts, "strandN", 52);
    const double turns = lire(opts, "turns", 3), rBase = lire(opts, "rBase", 1.2), rDepth = lire(opts, "rDepth", 1.8);
    QList<Dot> dots;
    sphereFantome(dots, vue, compte(opts, "ghostN", 150), R, d);
    for (int s = 0; s < 3; ++s) {
        const double psi = deuxPi * s / 3;
        for (int j = 0; j < n; ++j) {
            const double m = (2 * frac(0.045 * t + double(j) / n) - 1) * 0.96;
            const double o = turns * pi * m;
            const double f = 1 + 0.075 * std::sin(0.8 * t + 2 * psi + 2 * o);
            const double rho = R * std::sqrt(std::max(1 - m * m, 0.0)) * f;
            const auto p = vue.projeter(std::cos(psi + o) * rho, R * m * f, std::sin(psi + o) * rho);
            const double q = (p.depth / R + 1) / 2;
            dots.append({p.x, p.y, p.depth, d * (rBase + q * rDepth), 0.55 - 0.45 * q,
                         std::min((1 - std::abs(m)) / 0.1, 1.0) * (0.45 + 0.55 * q)});
        }
    }
    return finir(std::move(dots), opts);
}

OrbFrame frameRibbon(double S, double t, const OrbOpts &opts)
{
    const double d = radiusScale(S, lire(opts, "rsPow", 0.6));
    const double sigma = lire(opts, "spin", 1);
    const auto faceOn = present(opts, "faceOn");
    const bool anneau = faceOn && *faceOn != 0;
    const Vue vue(S, 1, 0.1 * t * sigma, 0.955336489125606, 0.29552020666133955);
    const double h = (S / 2) * 0.78;
    QList<Dot> dots;
    sphereFantome(dots, vue, compte(opts, "ghostN", 150), h, d);

    const double Q = 0.24 * t * sigma;
    const double ell = anneau ? -0.3 : 0.55 + 0.3 * sigma * std::sin(0.18 * t);
    const double k = lire(opts, "wobMul", 1);
    const double B = anneau ? h / (1 + 0.85 * 0.23 * k) : h;
    const double brut = arrondi(lire(opts, "lanes", 5) * lire(opts, "bandMul", 1));
    const int A = !std::isfinite(brut) || brut < 2 ? 1 : int(std::min(brut, double(INT_MAX)));
    const double c = (A - 1) / 2.0;
    const int segs = compte(opts, "segs", 88);
    const double rBase = lire(opts, "rBase", 1.1), rDepth = lire(opts, "rDepth", 1.7);
    const double cQ = std::cos(Q), sQ = std::sin(Q), cL = std::cos(ell), sL = std::sin(ell);
    // What depends on the segment alone is worked out once for every lane: the orb draws this
    // at rest, frame after frame.
    struct Segment {
        double E, g2, cE, sE;
    };
    QVarLengthArray<Segment, 128> segments;
    for (int j = 0; j < segs; ++j) {
        const double E = deuxPi * j / segs;
        segments.append({E, std::sin(1.1 * t + 5 * E), std::cos(E), std::sin(E)});
    }
    for (int i = 0; i < A; ++i) {
        const double D = c >= 1 ? std::abs(i - c) / c : std::abs(i - c);
        const double oi = 0.075 * (i - c);
        for (const Segment &seg : segments) {
            const double E = seg.E, g2 = seg.g2, cE = seg.cE, sE = seg.sE;
            const double g1 = std::sin(0.22 * i + 3 * E - 1.7 * t);
            const double W = k * (0.07 * g2 + 0.16 * g1);
            const double L = anneau ? B * (1 + W) : B;
            const double e = anneau ? oi : oi + W;
            const double V[3] = {cQ * cE - sQ * sL * sE - sQ * cL * e, cL * sE - sL * e,
                                 sQ * cE + cQ * sL * sE + cQ * cL * e};
            const double n = std::sqrt(V[0] * V[0] + V[1] * V[1] + V[2] * V[2]);
            const auto p = vue.projeter(L * V[0] / n, L * V[1] / n, L * V[2] / n);
            const double q = (p.depth / h + 1) / 2;
            dots.append({p.x, p.y, p.depth, d * (1 - 0.25 * D) * (rBase + q * rDepth), 0.52 - 0.44 * q + 0.18 * D,
                         0.4 + 0.6 * q});
        }
    }
    return finir(std::move(dots), opts);
}

namespace Morph {

std::array<double, 2> PolyPath::point(double u) const
{
    double dist = u * total;
    qsizetype i = 0;
    while (segLengths[i] < dist && i != verts.size() - 1) {
        dist -= segLengths[i];
        ++i;
    }
    const auto &a = verts[i];
    const auto &b = verts[(i + 1) % verts.size()];
    const double longueur = segLengths[i];
    const double f = longueur == 0 ? 0 : std::min(dist / longueur, 1.0);
    return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f};
}

const PolyPath &triangle()
{
    static const PolyPath p{{{0, -0.26}, {0.24, 0.16}, {-0.24, 0.16}},
                            {0.483735464897913, 0.48, 0.483735464897913},
                            1.4474709297958261};
    return p;
}

const PolyPath &square()
{
    static const PolyPath p{{{0, -0.2}, {0.2, -0.2}, {0.2, 0.2}, {-0.2, 0.2}, {-0.2, -0.2}},
                            {0.2, 0.4, 0.4, 0.4, 0.2},
                            1.6};
    return p;
}

} // namespace Morph

namespace {

// The outline of the cycle's shape `idx` (circle, triangle, square) at u.
std::array<double, 2> pointDeForme(int idx, double u)
{
    if (idx == 1)
        return Morph::triangle().point(u);
    if (idx == 2)
        return Morph::square().point(u);
    const double w = deuxPi * u - pi / 2;
    return {0.24 * std::cos(w), 0.24 * std::sin(w)};
}

} // namespace

OrbFrame frameMorph(double S, double t, const OrbOpts &opts)
{
    const double spread = lire(opts, "spread", 1), iconD = lire(opts, "iconD", 1), rDot = lire(opts, "rDot", 0.021);
    const double l = dansLeCycle(t, 6.9);
    const int idx = std::min(int(std::floor(l / 2.3)), 2);
    const double u = l - 2.3 * idx;
    double b = 0;
    if (u > 1.4) {
        const double h = (u - 1.4) / 0.9;
        b = h * h * (3 - 2 * h);
    }
    constexpr int echantillons = 160;
    std::array<std::array<double, 2>, echantillons> P;
    for (int i = 0; i < echantillons; ++i) {
        const auto de = pointDeForme(idx, double(i) / echantillons);
        const auto vers = pointDeForme((idx + 1) % 3, double(i) / echantillons);
        P[i] = {spread * (de[0] + b * (vers[0] - de[0])), spread * (de[1] + b * (vers[1] - de[1]))};
    }
    std::array<double, echantillons> Ls;
    double perimetre = 0;
    for (int i = 0; i < echantillons; ++i) {
        const auto &a = P[i], &c = P[(i + 1) % echantillons];
        Ls[i] = std::hypot(c[0] - a[0], c[1] - a[1]);
        perimetre += Ls[i];
    }
    const double brut = arrondi(34 * iconD);
    const int n = !std::isfinite(brut) || brut < 6 ? 6 : int(std::min(brut, double(INT_MAX)));
    const double r = std::max(S * spread * 1.35 * rDot, 0.35);
    const double M = 1 + 0.02 * std::sin(3.1 * u);
    QList<Dot> dots;
    dots.reserve(n);
    int j = 0;
    double s = 0;
    for (int k = 0; k < n; ++k) {
        const double cible = perimetre * k / n;
        while (j <= echantillons - 2 && cible > s + Ls[j]) {
            s += Ls[j];
            ++j;
        }
        const double f = Ls[j] == 0 ? 0 : std::min((cible - s) / Ls[j], 1.0);
        const auto &a = P[j], &c = P[(j + 1) % echantillons];
        const double px = a[0] + (c[0] - a[0]) * f, py = a[1] + (c[1] - a[1]) * f;
        dots.append({S / 2 + M * S * px, S / 2 + M * S * py, 0, r, 0.1, 1});
    }
    return finir(std::move(dots), opts);
}

} // namespace OrbGenerateurs
