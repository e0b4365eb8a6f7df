#include "orb/OrbSpec.h"

#include <QtConcurrent>

#include <gtest/gtest.h>

namespace {

struct Resolution {
    OrbState etat;
    OrbSize taille;
    OrbMode mode;
    double vitesse;
    OrbOpts attendus;        // values the resolved parameters must hold
    QStringList absents{};   // keys they must not hold
};

void PrintTo(const Resolution &r, std::ostream *os) { *os << OrbSpec::toRaw(r.etat).toStdString() << '-' << int(r.taille); }

class Resolutions : public ::testing::TestWithParam<Resolution> {};

TEST_P(Resolutions, ScaleCountsAndRadiiThenSetTheExtras)
{
    const Resolution &r = GetParam();
    const ResolvedPreset p = resolvePreset(r.etat, r.taille);
    EXPECT_EQ(p.mode, r.mode);
    EXPECT_DOUBLE_EQ(p.speed, r.vitesse);
    for (auto it = r.attendus.cbegin(); it != r.attendus.cend(); ++it) {
        ASSERT_TRUE(p.opts.contains(it.key())) << it.key().toStdString();
        EXPECT_NEAR(p.opts.value(it.key()), it.value(), 1e-9) << it.key().toStdString();
    }
    for (const QString &cle : r.absents)
        EXPECT_FALSE(p.opts.contains(cle)) << cle.toStdString();
}

using enum OrbState;
using enum OrbSize;
INSTANTIATE_TEST_SUITE_P(
    Presets, Resolutions,
    ::testing::Values(
        Resolution{working, px20, OrbMode::orbits, 3.9,
                   {{"orbitN", 3}, {"ghostN", 10}, {"particles", 3}, {"ghostR", 2.16}, {"partR", 2.88},
                    {"partRDepth", 3.84}, {"rSizeMul", 2.4}, {"rsPow", 0.6}, {"rMin", 0.3}}},
        Resolution{searching, px64, OrbMode::globe, 2.015,
                   {{"latRings", 11}, {"lonDensity", 29}, {"rBase", 0.69}, {"rDepth", 1.955}, {"rBoost", 1.0},
                    {"scanMul", 4.08}, {"dimBase", 0.45}, {"rSizeMul", 1.15}}},
        Resolution{solving, px20, OrbMode::rubik, 1.95,
                   {{"moveCount", 14}, {"latRings", 4}, {"lonDensity", 12}, {"rActive", 0.57}}},
        Resolution{connecting, px20, OrbMode::web, 6.63, {{"nodeN", 8}, {"signals", 1}}},
        Resolution{composing, px20, OrbMode::ribbon, 3.12,
                   {{"lanes", 2}, {"segs", 20}, {"ghostN", 8}, {"spin", 0}, {"bandMul", 4.94}}},
        Resolution{breathing, px64, OrbMode::ring, 3.24,
                   {{"ghostN", 0}, {"lanes", 3}, {"segs", 44}, {"faceOn", 1}, {"wobMul", 0.368}}},
        Resolution{shaping, px64, OrbMode::morph, 2.405,
                   {{"iconD", 0.702}, {"rDot", 0.008295}, {"rMin", 0.25}, {"spread", 1.45}}}),
    [](const ::testing::TestParamInfo<Resolution> &info) {
        return OrbSpec::toRaw(info.param.etat).toStdString() + std::to_string(int(info.param.taille));
    });

TEST(OrbSpec, AnUnscaledPresetIsItsModesBaseProfileExactly)
{
    const ResolvedPreset p = resolvePreset(OrbState::working, OrbSize::px64);
    EXPECT_EQ(p.mode, OrbMode::orbits);
    EXPECT_DOUBLE_EQ(p.speed, 1.885);
    EXPECT_EQ(p.opts, OrbSpec::baseProfile(OrbMode::orbits));
    EXPECT_FALSE(p.opts.contains(QStringLiteral("rSizeMul")));
}

TEST(OrbSpec, EachStateAndSizeIsResolvedOnceEvenFromManyThreads)
{
    const int avant = resolutionsCalculees();
    QList<int> indices(200);
    std::iota(indices.begin(), indices.end(), 0);
    const QList<ResolvedPreset> obtenus = QtConcurrent::blockingMapped(indices, [](int i) {
        return resolvePreset(OrbSpec::tousLesEtats[i % 9], OrbSpec::toutesLesTailles[(i / 9) % 2]);
    });
    for (int i = 0; i < obtenus.size(); ++i)
        EXPECT_EQ(obtenus[i], resolvePreset(OrbSpec::tousLesEtats[i % 9], OrbSpec::toutesLesTailles[(i / 9) % 2]));
    // Whatever other tests resolved before, no state and size is ever resolved twice.
    EXPECT_LE(resolutionsCalculees(), 18);
    EXPECT_GE(resolutionsCalculees(), avant);
}

TEST(OrbSpec, RawValuesLabelsAndModesFollowTheStatesOrder)
{
    struct Cas {
        OrbState etat;
        const char *brut;
        const char16_t *libelle;
        OrbMode mode;
    };
    const Cas cas[] = {
        {working, "working", u"Working…", OrbMode::orbits},         {searching, "searching", u"Searching…", OrbMode::globe},
        {solving, "solving", u"Solving…", OrbMode::rubik},           {listening, "listening", u"Listening…", OrbMode::wave},
        {connecting, "connecting", u"Connecting…", OrbMode::web},   {weaving, "weaving", u"Weaving…", OrbMode::braid},
        {composing, "composing", u"Composing…", OrbMode::ribbon},   {breathing, "breathing", u"Thinking…", OrbMode::ring},
        {shaping, "shaping", u"Shaping…", OrbMode::morph},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(OrbSpec::toRaw(c.etat), QLatin1String(c.brut));
        EXPECT_EQ(OrbSpec::etatFromRaw(QLatin1String(c.brut)), c.etat);
        EXPECT_EQ(OrbSpec::label(c.etat), QString::fromUtf16(c.libelle));
        EXPECT_EQ(OrbSpec::mode(c.etat), c.mode);
        EXPECT_EQ(OrbSpec::modeFromRaw(OrbSpec::toRaw(c.mode)), c.mode);
    }
    EXPECT_FALSE(OrbSpec::etatFromRaw(QStringLiteral("Working")));
    EXPECT_EQ(OrbSpec::tailleFromRaw(64), px64);
    EXPECT_EQ(OrbSpec::tailleFromRaw(20), px20);
    EXPECT_FALSE(OrbSpec::tailleFromRaw(32));
}

TEST(OrbSpec, TheFramesOfTheBuiltInPresetsHoldTheirElements)
{
    struct Cas {
        OrbState etat;
        OrbSize taille;
        qsizetype points;
    };
    const Cas cas[] = {{working, px64, 516},   {searching, px64, 204}, {solving, px64, 138}, {listening, px64, 134},
                       {working, px20, 39},    {searching, px20, 54},  {solving, px20, 30},  {listening, px20, 42},
                       {composing, px64, 566}, {breathing, px64, 484}, {shaping, px64, 24},  {composing, px20, 208},
                       {breathing, px20, 120}, {shaping, px20, 18},   {weaving, px64, 153},
                       {weaving, px20, 35}};
    for (const Cas &c : cas)
        EXPECT_EQ(orbFrame(c.etat, c.taille, 1.0).dots.size(), c.points)
            << OrbSpec::toRaw(c.etat).toStdString() << '-' << int(c.taille);
}

} // namespace
