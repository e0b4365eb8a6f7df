#include "kit/theme/TraceSVG.h"
#include "kit/theme/Arc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace Segments;

// Compact spelling of a segment list, so a table row reads like the path it came from.
QString decrire(const std::optional<QList<SegmentTrace>> &liste)
{
    if (!liste)
        return QStringLiteral("rien");
    auto p = [](PointTrace pt) { return QStringLiteral("%1,%2").arg(pt.x).arg(pt.y); };
    QStringList mots;
    for (const SegmentTrace &s : *liste) {
        if (const auto *a = std::get_if<Aller>(&s))
            mots << u'M' + p(a->point);
        else if (const auto *l = std::get_if<Ligne>(&s))
            mots << u'L' + p(l->point);
        else if (const auto *c = std::get_if<Courbe>(&s))
            mots << QStringLiteral("C%1>%2>%3").arg(p(c->controle1), p(c->controle2), p(c->fin));
        else
            mots << QStringLiteral("Z");
    }
    return mots.join(u' ');
}

QString lire(const char *texte)
{
    return decrire(TraceSVG::segments(QString::fromUtf8(texte)));
}

QList<Courbe> courbes(const QList<SegmentTrace> &liste)
{
    QList<Courbe> c;
    for (const SegmentTrace &s : liste)
        if (const auto *k = std::get_if<Courbe>(&s))
            c << *k;
    return c;
}

void pres(PointTrace obtenu, PointTrace attendu, const char *quoi)
{
    EXPECT_NEAR(obtenu.x, attendu.x, 1e-6) << quoi;
    EXPECT_NEAR(obtenu.y, attendu.y, 1e-6) << quoi;
}

} // namespace

TEST(TraceSVG, ReadsCommandsIntoAbsoluteSegments)
{
    const struct {
        const char *chemin;
        const char *attendu;
    } cas[] = {
        {"", ""},
        {" , ,\t\n", ""},
        {"M10 20 30 40", "M10,20 L30,40"},
        {"m10 20 30 40", "M10,20 L40,60"}, // pairs after a relative move are relative lines
        {"M0 0L10-5", "M0,0 L10,-5"},
        {"M.5.5", "M0.5,0.5"},
        {"M1.5.5", "M1.5,0.5"},
        {"M5. 1e1", "M5,10"},
        {"M-.5+2E-1", "M-0.5,0.2"},
        {"M1 1 h5 V6 H0 z", "M1,1 L6,1 L6,6 L0,6 Z"},
        {"M1 1 z l2 2", "M1,1 Z L3,3"}, // after a close the subpath start is current again
        {"M1 1 L3 3 m1 1 l1 0 Z l1 1", "M1,1 L3,3 M4,4 L5,4 Z L5,5"},
        {"M0 0 S10 10 20 0", "M0,0 C0,0>10,10>20,0"},
        {"M0 0 C0 10 10 10 10 0 S20 -10 20 0", "M0,0 C0,10>10,10>10,0 C10,-10>20,-10>20,0"},
        {"M0 0 C0 10 10 10 10 0 L20 0 S30 10 30 0", "M0,0 C0,10>10,10>10,0 L20,0 C20,0>30,10>30,0"},
        {"M0 0 c0 10 10 10 10 0 s10 -10 10 0", "M0,0 C0,10>10,10>10,0 C10,-10>20,-10>20,0"},
        {"M0 0 A0 5 0 0 1 10 0", "M0,0 L10,0"},
        {"M3 3 A5 5 0 0 1 3 3", "M3,3 L3,3"},
        {"M0\u00A00\u2003L1\u30001", "M0,0 L1,1"}, // any Unicode white space separates
        {"M\u0661\u0662 4", "M0,4"},               // other numerals read as zero
    };
    for (const auto &c : cas)
        EXPECT_EQ(lire(c.chemin), QString::fromLatin1(c.attendu)) << c.chemin;
}

TEST(TraceSVG, MalformedTextsGiveNothing)
{
    for (const char *chemin : {
             "M",     // move without its numbers
             "10 20", // no first command
             "#M0 0",
             "M0 0 1e", // "1" read, the "e" left, the repeated line lacks its y
             "M0 0 L5",
             "M0 0 Q5 5 10 0", // no quadratic commands
             "M0 0 T5 5",
             "M0 0 X1 1",
             "M0 0 \u0416 1 1",      // a letter of another alphabet
             "M0 0 A5 5 0 2 1 10 0", // flags are 0 or 1
             "M0 0 A5 5 0 1",
             "M0 0 A5 5 0 1 1 10",
             "M0 0 C1 1 2 2",
             "M0 0 L1 1 +",
             "M0 0 L. 1",
             "M0 0 Z 5 5", // numbers after a close, no new command: must end, not loop
             "M0 0 z1",
         })
        EXPECT_EQ(lire(chemin), QStringLiteral("rien")) << chemin;
}

TEST(TraceSVG, ReadsArcFlagsAsSingleCharacters)
{
    // "1110": large arc 1, sweep 1, then x = 10; "011" as a rotation is the number 11.
    // A relative line after the arc shows the current point is exactly the end as read.
    const auto flags = TraceSVG::segments(QStringLiteral("M0 0 A5 5 0 1110 10l1 0"));
    ASSERT_TRUE(flags);
    EXPECT_EQ(std::get<Ligne>(flags->back()).point, (PointTrace{11, 10}));
    pres(std::get<Courbe>(flags->at(flags->size() - 2)).fin, {10, 10}, "fin de l'arc");

    const auto rotation = TraceSVG::segments(QStringLiteral("M0 0 A5 5 011 0 1 10 0 l0 1"));
    ASSERT_TRUE(rotation);
    EXPECT_EQ(std::get<Ligne>(rotation->back()).point, (PointTrace{10, 1}));
}

TEST(Arc, CutsArcsIntoQuarterTurnCubics)
{
    const struct {
        const char *chemin;
        int pieces;
        PointTrace premiereFin;
    } cas[] = {
        {"M0 0 A5 5 0 1 1 10 0", 2, {5, -5}},   // half circle
        {"M0 0 A1 1 0 1 1 10 0", 2, {5, -5}},   // radii too small grow to 5
        {"M0 0 A-5 -5 0 1 1 10 0", 2, {5, -5}}, // negative radii are their size
        {"M0 0 A5 5 0 0 0 10 0", 2, {5, 5}},    // the other sweep goes the other way
        {"M0 0 A5 5 0 0 1 5 5", 1, {5, 5}},     // quarter circle
        {"M0 0 A5 5 0 1 1 5 5", 3, {5, -5}},    // its large arc: three quarters round (5, 0)
    };
    for (const auto &c : cas) {
        const auto liste = TraceSVG::segments(QString::fromLatin1(c.chemin));
        ASSERT_TRUE(liste) << c.chemin;
        const QList<Courbe> k = courbes(*liste);
        ASSERT_EQ(k.size(), c.pieces) << c.chemin;
        pres(k.front().fin, c.premiereFin, c.chemin);
    }

    // Every piece starts where the last ended, and a quarter circle's controls sit at the
    // circle's magic distance along the tangents.
    const auto quart = TraceSVG::segments(QStringLiteral("M0 0 A5 5 0 0 1 5 5"));
    const Courbe q = courbes(*quart).front();
    const double kappa = 5 * 4.0 / 3.0 * std::tan(std::numbers::pi / 8);
    pres(q.controle1, {kappa, 0}, "premier contrôle");
    pres(q.controle2, {5, 5 - kappa}, "second contrôle");
    pres(q.fin, {5, 5}, "fin");
}

TEST(Arc, RotatedEllipseEndsOnItsEndPointAndLinesStayLines)
{
    const QList<SegmentTrace> arc = Arc::enCubiques({1, 2}, {7, -3}, 6, 3, 30, false, true);
    ASSERT_FALSE(arc.isEmpty());
    pres(std::get<Courbe>(arc.back()).fin, {7, -3}, "fin");
    for (int i = 1; i < arc.size(); ++i) {
        // Consecutive pieces meet smoothly: the shared point lies between the two controls.
        const Courbe &a = std::get<Courbe>(arc[i - 1]);
        const Courbe &b = std::get<Courbe>(arc[i]);
        const double cross = (a.fin.x - a.controle2.x) * (b.controle1.y - a.fin.y) -
                             (a.fin.y - a.controle2.y) * (b.controle1.x - a.fin.x);
        EXPECT_NEAR(cross, 0, 1e-9);
    }
    EXPECT_EQ(Arc::enCubiques({0, 0}, {4, 4}, std::nan(""), 3, 0, false, false),
              (QList<SegmentTrace>{Ligne{{4, 4}}}));
    EXPECT_EQ(Arc::enCubiques({0, 0}, {4, 4}, 1e308, 1e308, 0, false, false).size(), 1); // no runaway count
}

// Numbers beyond a double read as C reads them: infinite when too large (the path then
// has no frame), zero when too small.
TEST(TraceSVG, NumbersBeyondADoubleReadAsCReadsThem)
{
    const auto grands = TraceSVG::segments(QStringLiteral("M0 0 L1e400 -1e400"));
    ASSERT_TRUE(grands);
    ASSERT_EQ(grands->size(), 2);
    const auto *ligne = std::get_if<Ligne>(&(*grands)[1]);
    ASSERT_NE(ligne, nullptr);
    EXPECT_EQ(ligne->point.x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(ligne->point.y, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(lire("M0 0 L1e-400 2"), lire("M0 0 L0 2"));
}
