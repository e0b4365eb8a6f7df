#include "kit/companions/MoteurAvatar.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using enum HumeurCompagnon;
constexpr double inf = std::numeric_limits<double>::infinity();

void avancerPendant(MoteurAvatar &m, double secondes, double pas = 1.0 / 60)
{
    for (double t = 0; t < secondes - 1e-9; t += pas)
        m.avancer(pas);
}

TEST(MoteurAvatar, ANewEngineRestsOnTheFirstExpressionOfItsMood)
{
    const MoteurAvatar m(repos, 42);
    EXPECT_EQ(m.expression(), ExpressionAvatar::neutre);
    EXPECT_EQ(m.silhouetteVers(), SilhouetteAvatar::squircle);
    EXPECT_EQ(m.silhouetteDepuis(), SilhouetteAvatar::squircle);
    EXPECT_EQ(m.progression(), 1);
    // The first two draws of the seed, in the mood's ranges.
    TirageAvatar t(42);
    EXPECT_DOUBLE_EQ(m.prochaineExpression(), t.dans({6, 14}));
    EXPECT_DOUBLE_EQ(m.prochainClignement(), t.dans({3.4, 9}));

    const MoteurAvatar reflechit(reflexion, 1);
    EXPECT_EQ(reflechit.expression(), ExpressionAvatar::reflexion);
    EXPECT_EQ(reflechit.silhouetteVers(), SilhouetteAvatar::troisPoints) << "the expression's own silhouette";
    EXPECT_EQ(MoteurAvatar(sommeil, 3).prochainClignement(), inf);
}

TEST(MoteurAvatar, StepsThatAreNotPositiveAreIgnoredAndLongOnesCapped)
{
    const struct {
        double pas;
        double horloge;
    } cas[] = {{0, 0},   {-1, 0},   {std::nan(""), 0}, {-inf, 0},
               {1, 0.05}, {inf, 0.05}, {0.01, 0.01},     {std::numeric_limits<double>::denorm_min(), 0}};
    for (const auto &c : cas) {
        MoteurAvatar m(repos, 42);
        m.adopter(ExpressionAvatar::joie);
        m.avancer(c.pas);
        EXPECT_NEAR(m.horloge(), c.horloge, 1e-300 + 1e-15) << c.pas;
        const RenduAvatar r = m.rendu();
        for (const auto &contour : r.corps)
            for (const QPointF &p : contour)
                ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << c.pas;
    }
}

TEST(MoteurAvatar, ADivergingSpringIsPutBackAtRest)
{
    for (double raideur : {1e200, std::nan(""), inf}) {
        MoteurAvatar m(repos, 42);
        m.raideur = raideur;
        m.adopter(ExpressionAvatar::colere);
        m.appliquer(souci);
        avancerPendant(m, 0.2);
        EXPECT_TRUE(std::isfinite(m.progression())) << raideur;
        EXPECT_TRUE(std::isfinite(m.progressionSilhouette())) << raideur;
        for (const auto &contour : m.rendu().corps)
            for (const QPointF &p : contour)
                ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << raideur;
    }
}

TEST(MoteurAvatar, AFrozenEngineKeepsTimeButChangesNothingUntilThawed)
{
    MoteurAvatar m(repos, 42);
    m.adopter(ExpressionAvatar::joie);
    m.immobile = true;
    avancerPendant(m, 30);
    EXPECT_EQ(m.progression(), 1);
    EXPECT_EQ(m.expression(), ExpressionAvatar::joie);
    EXPECT_EQ(m.clignementDebut(), std::nullopt);
    EXPECT_NEAR(m.horloge(), 30, 1e-6);
    EXPECT_LT(m.prochaineExpression(), m.horloge()) << "the change is overdue";

    m.immobile = false;
    m.avancer(1.0 / 60);
    EXPECT_NE(m.expression(), ExpressionAvatar::joie);
    EXPECT_GT(m.prochaineExpression(), m.horloge());
    EXPECT_EQ(m.clignementDebut(), m.horloge());
}

TEST(MoteurAvatar, ABlinkClosesTheEyesTo3PercentThenReopensThem)
{
    MoteurAvatar m(sommeil, 42); // no automatic blink to get in the way
    avancerPendant(m, 60);
    EXPECT_EQ(m.clignementDebut(), std::nullopt) << "asleep, it never blinks by itself";
    m.cligner();
    const struct {
        double apres, kappa;
    } instants[] = {{0.0675, 1 - 0.97 * 0.5}, {0.135, 0.03}, {0.2175, 1 - 0.97 * 0.5}, {0.3, 1}, {1, 1}};
    double deja = 0;
    for (const auto &i : instants) {
        avancerPendant(m, i.apres - deja, 0.0075);
        deja = i.apres;
        EXPECT_NEAR(m.facteurClignement(), i.kappa, 1e-6) << i.apres;
    }
}

TEST(MoteurAvatar, ChangingMoodPutsOnItsFirstExpressionAndMorphsTheBody)
{
    MoteurAvatar m(repos, 42);
    const double due = m.prochaineExpression();
    m.appliquer(repos);
    EXPECT_EQ(m.prochaineExpression(), due);
    EXPECT_EQ(m.expression(), ExpressionAvatar::neutre);

    m.appliquer(souci);
    EXPECT_EQ(m.expression(), ExpressionAvatar::colere);
    EXPECT_EQ(m.silhouetteDepuis(), SilhouetteAvatar::squircle);
    EXPECT_EQ(m.silhouetteVers(), SilhouetteAvatar::triangle);
    EXPECT_EQ(m.progressionSilhouette(), 0);
    EXPECT_LE(m.prochaineExpression(), 3.4);
    avancerPendant(m, 1);
    EXPECT_NEAR(m.progressionSilhouette(), 1, 0.05);
    EXPECT_NEAR(m.progression(), 1, 0.05);
}

TEST(MoteurAvatar, TheEyesFadeOutWhileTheBodyBecomesThreeDots)
{
    MoteurAvatar m(repos, 42);
    m.adopter(ExpressionAvatar::reflexion);
    bool vuPleins = false, vuPartis = false;
    for (int i = 0; i < 120; ++i) {
        m.avancer(1.0 / 120);
        const double w = std::clamp(m.progressionSilhouette(), 0.0, 1.0);
        const RenduAvatar r = m.rendu();
        EXPECT_NEAR(r.opaciteYeux, std::clamp((0.65 - w) / 0.4, 0.0, 1.0), 1e-12) << w;
        if (w <= 0.25)
            vuPleins = vuPleins || r.opaciteYeux == 1;
        if (w >= 0.65) {
            vuPartis = true;
            EXPECT_TRUE(r.yeux.empty()) << w;
        }
        for (const auto &contour : r.corps)
            ASSERT_EQ(contour.size(), 120u);
    }
    EXPECT_TRUE(vuPleins && vuPartis);
    EXPECT_EQ(m.rendu().corps.size(), 3u);
}

TEST(MoteurAvatar, AStyleReschedulesOnceAndScalesTheIntervals)
{
    MoteurAvatar m(repos, 42);
    TirageAvatar t(42);
    t.suivant(), t.suivant(); // the engine's own first schedule
    m.setStyle(StyleCompagnon::vif());
    EXPECT_DOUBLE_EQ(m.prochaineExpression(), t.dans({0.7 * 6, 0.7 * 14}));
    EXPECT_DOUBLE_EQ(m.prochainClignement(), t.dans({0.7 * 3.4, 0.7 * 9}));
    const double due = m.prochaineExpression();
    m.setStyle(StyleCompagnon::vif());
    EXPECT_EQ(m.prochaineExpression(), due);
    // At rest, the lively style wears its own wardrobe.
    for (int i = 0; i < 10; ++i) {
        avancerPendant(m, m.prochaineExpression() - m.horloge() + 0.02);
        const auto vif = StyleCompagnon::vif().reposVestiaire;
        EXPECT_NE(std::ranges::find(vif, m.expression()), vif.end());
    }
}

TEST(MoteurAvatar, AnEyeLookingPastTheRimIsClosedAlongIt)
{
    MoteurAvatar m(repos, 42);
    m.cible = QPointF(1.6, 0); // the right eye turns to the rim, the left stays in front
    avancerPendant(m, 2);
    const RenduAvatar r = m.rendu();
    ASSERT_EQ(r.corps.size(), 1u);
    double rayon = 0;
    for (const QPointF &p : r.corps[0])
        rayon = std::max(rayon, std::hypot(p.x(), p.y()));
    ASSERT_FALSE(r.yeux.empty());
    int surLeBord = 0;
    for (const auto &oeil : r.yeux)
        for (const QPointF &p : oeil) {
            EXPECT_LE(std::hypot(p.x(), p.y()), rayon + 1e-9);
            surLeBord += std::abs(std::hypot(p.x(), p.y()) - rayon) < 1e-9;
        }
    EXPECT_GE(surLeBord, 3);
}

QString contours(MoteurAvatar &m)
{
    QString texte;
    QTextStream flux(&texte);
    flux.setRealNumberNotation(QTextStream::FixedNotation);
    flux.setRealNumberPrecision(6);
    const auto ecrire = [&](const char *genre, const std::vector<QPointF> &contour) {
        flux << genre << ' ' << contour.size() << '\n';
        for (const QPointF &p : contour)
            flux << p.x() << ' ' << p.y() << '\n';
    };
    for (int pas = 1; pas <= 300; ++pas) {
        m.avancer(1.0 / 60);
        if (pas % 20)
            continue;
        const RenduAvatar r = m.rendu();
        flux << "pas " << pas << " expression " << Expressions::toRaw(m.expression()) << " opacite "
             << r.opaciteYeux << '\n';
        for (const auto &c : r.corps)
            ecrire("corps", c);
        for (const auto &c : r.yeux)
            ecrire("oeil", c);
    }
    return texte;
}

// The outlines of seed 42 over five seconds, against the recorded ones.
// WX_REGENERATE_GOLDENS=1 rewrites the file from what is computed now (look at the PNG of
// wexmoor-avatar first).
TEST(MoteurAvatar, Seed42DrawsTheRecordedOutlines)
{
    MoteurAvatar m(repos, 42);
    const QString calcule = contours(m);
    const QString chemin = wxtest::fixture(QStringLiteral("companions/avatar-graine-42.txt"));
    if (qEnvironmentVariable("WX_REGENERATE_GOLDENS") == u"1") {
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(calcule.toUtf8());
        return;
    }
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(chemin);
    const QStringList attendus = QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QStringList obtenus = calcule.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    ASSERT_EQ(obtenus.size(), attendus.size());
    for (qsizetype i = 0; i < obtenus.size(); ++i) {
        bool n1 = false, n2 = false;
        const double a = attendus[i].toDouble(&n1), b = obtenus[i].toDouble(&n2);
        if (n1 && n2)
            ASSERT_NEAR(b, a, 2e-6) << "token " << i;
        else
            ASSERT_EQ(obtenus[i], attendus[i]) << "token " << i;
    }
}

} // namespace
