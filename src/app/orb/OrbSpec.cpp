#include "orb/OrbSpec.h"

#include <QHash>
#include <QSet>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {

struct Table {
    QHash<OrbMode, OrbOpts> profils;
    QHash<OrbMode, QHash<OrbSize, OrbSpec::Preset>> presets;
};

OrbOpts opts(std::initializer_list<std::pair<const char *, double>> valeurs)
{
    OrbOpts o;
    for (const auto &[cle, v] : valeurs)
        o.insert(QLatin1String(cle), v);
    return o;
}

const Table &table()
{
    static const Table t = [] {
        Table t;
        using enum OrbMode;
        t.profils = {
            {orbits, opts({{"orbitN", 12}, {"ghostN", 40}, {"ghostR", 0.9}, {"ghostA", 0.5}, {"particles", 3},
                           {"partR", 1.2}, {"partRDepth", 1.6}, {"rsPow", 0.6}, {"rMin", 0.3}})},
            {globe, opts({{"latRings", 17}, {"lonDensity", 44}, {"rBase", 0.6}, {"rDepth", 1.7}, {"rBoost", 1.0},
                          {"inkFar", 0.62}, {"inkSpan", 0.54}, {"rsPow", 0.6}, {"rMin", 0.3}})},
            {rubik, opts({{"latRings", 15}, {"lonDensity", 40}, {"moveCount", 14}, {"rBase", 0.6}, {"rDepth", 1.7},
                          {"rActive", 0.3}, {"inkFar", 0.62}, {"inkSpan", 0.54}, {"rsPow", 0.6}, {"rMin", 0.3}})},
            {wave, opts({{"rings", 15}, {"lonDensity", 40}, {"rBase", 0.6}, {"rDepth", 1.7}, {"rsPow", 0.6},
                         {"rMin", 0.3}})},
            {web, opts({{"nodeN", 30}, {"thr", 0.72}, {"signals", 5}, {"nodeR", 1.4}, {"nodeRDepth", 1.8},
                        {"lineW", 0.8}, {"rsPow", 0.6}, {"rMin", 0.3}})},
            {braid, opts({{"strandN", 52}, {"turns", 3}, {"ghostN", 150}, {"rBase", 1.2}, {"rDepth", 1.8},
                          {"rsPow", 0.6}, {"rMin", 0.3}})},
            {ribbon, opts({{"lanes", 5}, {"segs", 88}, {"ghostN", 150}, {"rBase", 1.1}, {"rDepth", 1.7},
                           {"rsPow", 0.6}, {"rMin", 0.3}})},
            {ring, opts({{"lanes", 5}, {"segs", 88}, {"ghostN", 0}, {"faceOn", 1.0}, {"rBase", 1.1}, {"rDepth", 1.7},
                         {"rsPow", 0.6}, {"rMin", 0.3}})},
            {morph, opts({{"rDot", 0.021}, {"iconD", 1.0}, {"rMin", 0.25}})},
        };
        using OrbSpec::Preset;
        const auto deux = [](Preset grand, Preset petit) {
            return QHash<OrbSize, Preset>{{OrbSize::px64, std::move(grand)}, {OrbSize::px20, std::move(petit)}};
        };
        t.presets = {
            {orbits, deux({1.885, 1.0, 1.0, {}}, {3.9, 0.238, 2.4, {}})},
            {globe, deux({2.015, 0.42, 1.15, opts({{"scanMul", 4.08}, {"dimBase", 0.45}})},
                         {2.665, 0.105, 1.75, opts({{"scanMul", 4.335}, {"dimBase", 0.45}})})},
            {rubik, deux({1.82, 0.35, 1.05, {}}, {1.95, 0.088, 1.9, {}})},
            {wave, deux({4.388, 0.341, 1.0, {}}, {3.998, 0.105, 1.6, {}})},
            {web, deux({3.315, 1.35, 0.95, {}}, {6.63, 0.25, 1.52, {}})},
            {braid, deux({1.625, 0.5, 1.0, {}}, {2.75, 0.1125, 1.36, {}})},
            {ribbon, deux({2.34, 0.25, 0.85, opts({{"spin", 0}, {"bandMul", 3.9}, {"wobMul", 1.0}})},
                          {3.12, 0.051, 1.073, opts({{"spin", 0}, {"bandMul", 4.94}, {"wobMul", 1.0}})})},
            {ring, deux({3.24, 0.25, 0.956, opts({{"spin", 0}, {"bandMul", 3.627}, {"wobMul", 0.368}})},
                        {3.78, 0.028, 1.622, opts({{"spin", 0}, {"bandMul", 3.968}, {"wobMul", 0.565}})})},
            {morph, deux({2.405, 0.702, 0.395, opts({{"spread", 1.45}})},
                         {2.08, 0.53, 1.011, opts({{"spread", 1.45}})})},
        };
        return t;
    }();
    return t;
}

constexpr std::pair<const char *, const char *> countPairs[] = {
    {"latRings", "lonDensity"}, {"rings", "lonDensity"}, {"lanes", "segs"}};
constexpr const char *countKeys[] = {"orbitN", "ghostN", "nodeN", "strandN", "signals"};
constexpr const char *radiusKeys[] = {"rBase", "rDepth",     "rActive", "rDot",      "ghostR",
                                      "partR", "partRDepth", "nodeR",   "nodeRDepth"};

OrbOpts scaleCounts(OrbOpts o, double c)
{
    QSet<QString> faits;
    const double racine = std::sqrt(c);
    for (const auto &[p, q] : countPairs) {
        const QString kp = QLatin1String(p), kq = QLatin1String(q);
        if (!o.contains(kp) || !o.contains(kq) || faits.contains(kp) || faits.contains(kq))
            continue;
        o[kp] = std::max(std::round(racine * o[kp]), 2.0);
        o[kq] = std::max(std::round(racine * o[kq]), 2.0);
        faits << kp << kq;
    }
    for (const char *cle : countKeys) {
        const QString k = QLatin1String(cle);
        const auto it = o.find(k);
        if (it != o.end() && it.value() != 0 && !faits.contains(k))
            it.value() = std::max(std::round(c * it.value()), 1.0);
    }
    if (const auto it = o.find(QStringLiteral("iconD")); it != o.end())
        it.value() = std::max(c * it.value(), 0.02);
    return o;
}

OrbOpts scaleRadii(OrbOpts o, double s)
{
    for (const char *cle : radiusKeys)
        if (const auto it = o.find(QLatin1String(cle)); it != o.end())
            it.value() = s * it.value();
    o[QStringLiteral("rSizeMul")] = s * o.value(QStringLiteral("rSizeMul"), 1);
    return o;
}

QMutex &verrou()
{
    static QMutex m;
    return m;
}
QHash<QString, ResolvedPreset> &cache()
{
    static QHash<QString, ResolvedPreset> c;
    return c;
}
int calculees = 0;

} // namespace

namespace OrbSpec {

QString toRaw(OrbState e)
{
    static const char *const noms[] = {"working",   "searching", "solving",   "listening", "connecting",
                                       "weaving",   "composing", "breathing", "shaping"};
    return QLatin1String(noms[int(e)]);
}

QString toRaw(OrbMode m)
{
    static const char *const noms[] = {"orbits", "globe", "rubik", "wave", "web", "braid", "ribbon", "ring", "morph"};
    return QLatin1String(noms[int(m)]);
}

int toRaw(OrbSize t) { return int(t); }

std::optional<OrbState> etatFromRaw(const QString &brut)
{
    for (OrbState e : tousLesEtats)
        if (toRaw(e) == brut)
            return e;
    return std::nullopt;
}

std::optional<OrbMode> modeFromRaw(const QString &brut)
{
    for (OrbMode m : tousLesModes)
        if (toRaw(m) == brut)
            return m;
    return std::nullopt;
}

std::optional<OrbSize> tailleFromRaw(int brut)
{
    for (OrbSize t : toutesLesTailles)
        if (int(t) == brut)
            return t;
    return std::nullopt;
}

QString label(OrbState e)
{
    static const char16_t *const libelles[] = {u"Working…",  u"Searching…", u"Solving…",
                                               u"Listening…", u"Connecting…", u"Weaving…",
                                               u"Composing…", u"Thinking…",   u"Shaping…"};
    return QString::fromUtf16(libelles[int(e)]);
}

OrbMode mode(OrbState e) { return tousLesModes[int(e)]; }

const OrbOpts &baseProfile(OrbMode m) { return *table().profils.constFind(m); }

const Preset &preset(OrbMode m, OrbSize t) { return *table().presets.constFind(m)->constFind(t); }

} // namespace OrbSpec

ResolvedPreset resolvePreset(OrbState etat, OrbSize taille)
{
    const QString cle = OrbSpec::toRaw(etat) + u'-' + QString::number(int(taille));
    QMutexLocker garde(&verrou());
    if (const auto it = cache().constFind(cle); it != cache().constEnd())
        return it.value();
    ++calculees;
    const OrbMode m = OrbSpec::mode(etat);
    const OrbSpec::Preset &p = OrbSpec::preset(m, taille);
    OrbOpts o = OrbSpec::baseProfile(m);
    if (p.count != 1)
        o = scaleCounts(std::move(o), p.count);
    if (p.size != 1)
        o = scaleRadii(std::move(o), p.size);
    for (auto it = p.extra.cbegin(); it != p.extra.cend(); ++it)
        o[it.key()] = it.value();
    const ResolvedPreset r{m, p.speed, std::move(o)};
    cache().insert(cle, r);
    return r;
}

int resolutionsCalculees()
{
    QMutexLocker garde(&verrou());
    return calculees;
}

OrbFrame orbFrame(const ResolvedPreset &preset, double taille, double t)
{
    using namespace OrbGenerateurs;
    switch (preset.mode) {
    case OrbMode::orbits: return frameOrbits(taille, t, preset.opts);
    case OrbMode::globe: return frameGlobe(taille, t, preset.opts);
    case OrbMode::rubik: return frameRubik(taille, t, preset.opts);
    case OrbMode::wave: return frameWave(taille, t, preset.opts);
    case OrbMode::web: return frameWeb(taille, t, preset.opts);
    case OrbMode::braid: return frameBraid(taille, t, preset.opts);
    case OrbMode::ribbon:
    case OrbMode::ring: return frameRibbon(taille, t, preset.opts);
    case OrbMode::morph: return frameMorph(taille, t, preset.opts);
    }
    return {};
}

OrbFrame orbFrame(OrbState etat, OrbSize taille, double t)
{
    return orbFrame(resolvePreset(etat, taille), double(int(taille)), t);
}
