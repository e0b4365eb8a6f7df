#include "app/drawing/FormesDeTest.h"

#include "drawing/CoucheFormesDessin.h"
#include "drawing/PaletteDessin.h"
#include "drawing/StoreDessin.h"
#include "support/Attente.h"
#include "support/TestSupport.h"
#include "drawing/TraceDessin.h"

#include <QImage>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QPainter>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

using wxtest::forme;

// The path's elements as text: M x,y / L x,y / C (control points) x,y.
QStringList elements(const QPainterPath &p)
{
    QStringList l;
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        const char *k = e.isMoveTo() ? "M" : e.isLineTo() ? "L" : e.isCurveTo() ? "C" : "c";
        l.append(QStringLiteral("%1 %2,%3").arg(QLatin1StringView(k)).arg(e.x, 0, 'g', 4).arg(e.y, 0, 'g', 4));
    }
    return l;
}

TEST(TraceDessin, ArrowHeadsGrowWithTheStrokeFromTenPoints)
{
    struct Cas {
        double epaisseur;
        double longueur;
    };
    for (const Cas c : {Cas{2.5, 11.25}, Cas{1.5, 10}, Cas{4.5, 20.25}}) {
        const QPainterPath p = TraceDessin::path(forme(OutilDessin::fleche, {{0, 0}, {100, 0}}, c.epaisseur));
        ASSERT_EQ(p.elementCount(), 6) << c.epaisseur;
        const auto barbe = [&](int i) { return QPointF(p.elementAt(i).x, p.elementAt(i).y); };
        EXPECT_NEAR(barbe(3).x(), 100 - c.longueur * std::cos(0.49), 1e-9);
        EXPECT_NEAR(std::abs(barbe(3).y()), c.longueur * std::sin(0.49), 1e-9);
        EXPECT_NEAR(barbe(5).y(), -barbe(3).y(), 1e-9);
    }
    const QPainterPath p = TraceDessin::path(forme(OutilDessin::fleche, {{0, 0}, {100, 0}}));
    EXPECT_NEAR(p.elementAt(3).x, 90.07, 0.01);
    EXPECT_NEAR(std::abs(p.elementAt(3).y), 5.29, 0.01);
}

TEST(TraceDessin, PathsOfEachKind)
{
    struct Cas {
        const char *quoi;
        FormeDessin f;
        QStringList attendu;
    };
    FormeDessin esquisse = forme(OutilDessin::crayon, {{0, 0}, {10, 0}, {20, 10}});
    esquisse.rugosite = RugositeDessin::esquisse;
    // Qt keeps a quadratic curve as a cubic: its two control points follow the quadratic's one.
    const QStringList lisse = {"M 0,0", "C 0,0", "c 1.667,0", "c 5,0", "C 8.333,0", "c 11.67,1.667", "c 15,5", "L 20,10"};
    const Cas cas[] = {
        {"a smoothed pencil stroke", forme(OutilDessin::crayon, {{0, 0}, {10, 0}, {20, 10}}), lisse},
        {"a pencil sketch is the raw polyline", esquisse, {"M 0,0", "L 10,0", "L 20,10"}},
        {"a line", forme(OutilDessin::ligne, {{1, 2}, {3, 4}}), {"M 1,2", "L 3,4"}},
        {"a line of one point draws nothing", forme(OutilDessin::ligne, {{1, 2}}), {}},
        {"a diamond through the middles of the box", forme(OutilDessin::losange, {{40, 0}, {0, 20}}),
         {"M 20,0", "L 40,10", "L 20,20", "L 0,10", "L 20,0"}},
        {"text is painted as text", forme(OutilDessin::texte, {{0, 0}}), {}},
        {"the eraser draws nothing", forme(OutilDessin::gomme, {{0, 0}, {9, 9}}), {}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(elements(TraceDessin::path(c.f)), c.attendu) << c.quoi;

    // The points' order does not matter, and a third point changes nothing.
    const QRectF r = TraceDessin::path(forme(OutilDessin::rectangle, {{50, 40}, {10, 20}, {500, 500}})).boundingRect();
    EXPECT_EQ(r, QRectF(10, 20, 40, 20));
}

// The distance from `p` to the nearest segment of the path, flattened.
double distanceAuChemin(QPointF p, const QPainterPath &chemin)
{
    double d = 1e9;
    for (const QPolygonF &poly : chemin.toSubpathPolygons())
        for (qsizetype k = 1; k < poly.size(); ++k) {
            const QPointF a = poly[k - 1], ab = poly[k] - a;
            const double l2 = QPointF::dotProduct(ab, ab);
            const double u = l2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0) : 0;
            d = std::min(d, QLineF(p, a + ab * u).length());
        }
    return d;
}

// A handwritten shape wobbles about its clean path, never further than its amplitude (and what
// a curve bows or a corner is cut between two of its steps), the same way every time for one
// shape; open lines keep their ends, closed ones stay closed.
TEST(TraceDessin, HandwrittenShapesWobbleAboutTheCleanPath)
{
    FormeDessin trait = forme(OutilDessin::crayon, {}, 3);
    for (int k = 0; k < 80; ++k)
        trait.points.append({k * 3.0, 20 * std::sin(k / 9.0)});
    const FormeDessin kinds[] = {
        forme(OutilDessin::ligne, {{0, 0}, {300, 40}}),
        forme(OutilDessin::fleche, {{0, 0}, {200, 0}}, 6),
        forme(OutilDessin::rectangle, {{0, 0}, {160, 90}}, 1),
        forme(OutilDessin::ellipse, {{0, 0}, {120, 80}}),
        forme(OutilDessin::losange, {{0, 0}, {100, 60}}),
        trait,
    };
    for (FormeDessin f : kinds) {
        const QPainterPath net = TraceDessin::path(f);
        f.rugosite = RugositeDessin::manuscrite;
        const QPainterPath main = TraceDessin::path(f);
        const double a = TraceDessin::amplitudeManuscrite(f.epaisseur);
        const QString quoi = OutilsDessin::toRaw(f.outil);
        double loin = 0;
        for (const QPolygonF &poly : main.toSubpathPolygons())
            for (const QPointF &p : poly)
                loin = std::max(loin, distanceAuChemin(p, net));
        EXPECT_LE(loin, a + 0.5) << quoi.toStdString();
        EXPECT_GE(loin, 0.4 * a) << quoi.toStdString() << ": it wobbles";
        EXPECT_EQ(elements(TraceDessin::path(f)), elements(main)) << quoi.toStdString() << ": the same every time";
        // Moved, it keeps its wobble.
        FormeDessin deplacee = f;
        for (PointDessin &p : deplacee.points)
            p = {p.x + 37.5, p.y - 12};
        const QPainterPath ailleurs = TraceDessin::path(deplacee);
        ASSERT_EQ(ailleurs.elementCount(), main.elementCount()) << quoi.toStdString();
        for (int i = 0; i < main.elementCount(); ++i) {
            EXPECT_NEAR(ailleurs.elementAt(i).x, main.elementAt(i).x + 37.5, 1e-6) << quoi.toStdString();
            EXPECT_NEAR(ailleurs.elementAt(i).y, main.elementAt(i).y - 12, 1e-6) << quoi.toStdString();
        }
        const QList<QPolygonF> nettes = net.toSubpathPolygons(), mains = main.toSubpathPolygons();
        ASSERT_EQ(mains.size(), nettes.size()) << quoi.toStdString();
        for (qsizetype k = 0; k < mains.size(); ++k) {
            const bool ferme = nettes[k].first() == nettes[k].last();
            EXPECT_EQ(mains[k].first() == mains[k].last(), ferme) << quoi.toStdString();
            if (!ferme) {
                EXPECT_LT(QLineF(mains[k].first(), nettes[k].first()).length(), 1e-9) << quoi.toStdString();
                EXPECT_LT(QLineF(mains[k].last(), nettes[k].last()).length(), 1e-9) << quoi.toStdString();
            }
        }
    }
    // Another shape, another wobble.
    FormeDessin un = forme(OutilDessin::ligne, {{0, 0}, {300, 40}}), autre = un;
    un.rugosite = autre.rugosite = RugositeDessin::manuscrite;
    autre.id = QStringLiteral("B");
    EXPECT_NE(elements(TraceDessin::path(un)), elements(TraceDessin::path(autre)));
}

TEST(TraceDessin, DashesAreWorldPointsWhateverTheWidth)
{
    struct Cas {
        std::optional<StyleTraitDessin> style;
        double epaisseur;
        QList<qreal> motif; // in world points
    };
    const Cas cas[] = {
        {std::nullopt, 2.5, {}},
        {StyleTraitDessin::plein, 2.5, {}},
        {StyleTraitDessin::tiret, 2.5, {12, 8}},
        {StyleTraitDessin::tiret, 8, {12, 8}},
        {StyleTraitDessin::point, 8, {1, 8}},
    };
    for (const Cas &c : cas) {
        FormeDessin f = forme(OutilDessin::ligne, {{0, 0}, {100, 0}}, c.epaisseur);
        f.styleTrait = c.style;
        const QPen pen = TraceDessin::stylo(f);
        QList<qreal> monde;
        if (pen.style() != Qt::SolidLine)
            for (qreal d : pen.dashPattern())
                monde.append(d * c.epaisseur);
        ASSERT_EQ(monde.size(), c.motif.size()) << c.epaisseur;
        for (qsizetype i = 0; i < monde.size(); ++i)
            EXPECT_NEAR(monde[i], c.motif[i], 1e-9);
        EXPECT_EQ(pen.capStyle(), Qt::RoundCap);
    }
    FormeDessin f = forme(OutilDessin::ligne, {{0, 0}, {1, 1}});
    f.rugosite = RugositeDessin::esquisse;
    EXPECT_EQ(TraceDessin::stylo(f).joinStyle(), Qt::BevelJoin);
    f.opacite = 0.3;
    EXPECT_NEAR(TraceDessin::stylo(f).color().alphaF(), 0.3, 0.01);
}

TEST(TraceDessin, ALonePencilPointIsADotUnlessSketched)
{
    for (const auto rugosite : {std::optional<RugositeDessin>(), std::optional(RugositeDessin::esquisse),
                                std::optional(RugositeDessin::manuscrite)}) {
        QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        FormeDessin f = forme(OutilDessin::crayon, {{20, 20}}, 8);
        f.rugosite = rugosite;
        {
            QPainter p(&img);
            TraceDessin::peindre(p, {f});
        }
        EXPECT_EQ(qAlpha(img.pixel(20, 20)) > 200, rugosite != RugositeDessin::esquisse)
            << (rugosite ? RugositesDessin::toRaw(*rugosite).toStdString() : "smoothed");
        EXPECT_EQ(qAlpha(img.pixel(20, 26)), 0);
    }
}

TEST(TraceDessin, PaintsByRankAndFarFromTheOrigin)
{
    QImage img(100, 40, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    FormeDessin bas = forme(OutilDessin::ligne, {{-2500, 20}, {-2400, 20}}, 12);
    bas.couleur = QStringLiteral("#ff0000");
    bas.rang = 5;
    FormeDessin haut = bas;
    haut.couleur = QStringLiteral("#0000ff");
    haut.rang = 2;
    {
        QPainter p(&img);
        p.translate(2500, 0);
        // Listed first but of the higher rank: painted last, on top.
        TraceDessin::peindre(p, {bas, haut});
    }
    EXPECT_EQ(QColor(img.pixel(50, 20)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(img.pixel(50, 2)), 0);
}

TEST(TraceDessin, ALayerPaintingFrameAfterFrameFollowsEveryChange)
{
    PeintreDessin peintre;
    const auto image = [&](const QList<FormeDessin> &formes) {
        QImage img(100, 60, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        peintre.peindre(p, formes, QRectF(0, 0, 100, 60));
        return img;
    };
    FormeDessin f = forme(OutilDessin::ligne, {{10, 10}, {90, 10}}, 6);
    EXPECT_GT(qAlpha(image({f}).pixel(50, 10)), 200);
    f.points = {{10, 40}, {90, 40}};
    const QImage deplacee = image({f});
    EXPECT_EQ(qAlpha(deplacee.pixel(50, 10)), 0) << "the old place is painted again";
    EXPECT_GT(qAlpha(deplacee.pixel(50, 40)), 200);
    f.couleur = QStringLiteral("#ff0000");
    EXPECT_EQ(QColor(image({f}).pixel(50, 40)), QColor(Qt::red)) << "the old colour is painted again";
    f.points = {{200, 200}, {300, 200}};
    EXPECT_EQ(qAlpha(image({f}).pixel(50, 40)), 0) << "out of view now";
    EXPECT_EQ(qAlpha(image({}).pixel(50, 40)), 0);
}

// A few overlapping shapes of every stroke kind, one of them translucent and one dashed.
QList<FormeDessin> planche()
{
    QList<FormeDessin> l;
    FormeDessin trait = forme(OutilDessin::crayon, {}, 3);
    for (int k = 0; k < 60; ++k)
        trait.points.append({20 + k * 2.0, 40 + 18 * std::sin(k / 5.0)});
    l << trait;
    FormeDessin cadre = forme(OutilDessin::rectangle, {{30, 20}, {120, 70}}, 4);
    cadre.id = QStringLiteral("B");
    cadre.couleur = QStringLiteral("#4fa3ff");
    cadre.opacite = 0.5;
    cadre.styleTrait = StyleTraitDessin::tiret;
    l << cadre;
    FormeDessin fleche = forme(OutilDessin::fleche, {{10, 90}, {140, 30}}, 2);
    fleche.id = QStringLiteral("C");
    fleche.rang = 0;
    l << fleche;
    return l;
}

// One frame of a 200 × 140 view at `ratio` device pixels per point: the camera puts world
// point `coin` at the top-left and shows `zoom` points per world point.
QImage vueDe(double zoom, QPointF coin, double ratio, const std::function<void(QPainter &, QRectF)> &peindre)
{
    QImage img(int(200 * ratio), int(140 * ratio), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(zoom, zoom);
    p.translate(-coin);
    peindre(p, QRectF(coin, QSizeF(200 / zoom, 140 / zoom)));
    return img;
}

// The largest difference of one channel between two images of one size.
int ecart(const QImage &a, const QImage &b)
{
    int pire = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            pire = std::max({pire, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                             std::abs(qBlue(u) - qBlue(v)), std::abs(qAlpha(u) - qAlpha(v))});
        }
    return pire;
}

// The strokes kept as pixels land where their paths would, pan after pan and zoom after zoom,
// on a device of one or two pixels per point.
TEST(TraceDessin, KeptPixelsPaintWhatThePathsPaint)
{
    const QList<FormeDessin> formes = planche();
    const auto direct = [&](double zoom, QPointF coin, double ratio) {
        return vueDe(zoom, coin, ratio, [&](QPainter &p, QRectF vue) { TraceDessin::peindre(p, formes, vue); });
    };
    struct Cas {
        double ratio;
        QList<std::pair<double, QPointF>> cameras; // painted in turn by one layer
    };
    const Cas cas[] = {
        {1, {{1, {0, 0}}, {1, {7, -3}}, {1, {-12, 25}}}},
        {2, {{1, {0, 0}}, {1, {6.5, 3}}, {1, {-20, 11.5}}}},
        {1, {{1, {0, 0}}, {2, {20, 10}}, {0.5, {-60, -40}}, {2, {30, 15}}}},
        {2, {{0.75, {-20, -20}}, {1.5, {10, 5}}, {0.75, {-24, -20}}}},
    };
    for (const Cas &c : cas) {
        PeintreDessin peintre;
        for (const auto &[zoom, coin] : c.cameras) {
            const QImage nous = vueDe(zoom, coin, c.ratio, [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); });
            EXPECT_LE(ecart(nous, direct(zoom, coin, c.ratio)), 3)
                << "ratio " << c.ratio << ", zoom " << zoom << " at " << coin.x() << "," << coin.y();
            EXPECT_FALSE(peintre.aAffiner());
        }
        EXPECT_GT(peintre.octetsGardes(), 0);
    }
}

// Zoomed so far that a stroke outgrows the device, the layer keeps no pixels for it, lets go
// of those of the zoom before, and paints its path: what it holds stays bounded at any zoom.
TEST(TraceDessin, StrokesLargerThanTheDeviceAreNotKeptAsPixels)
{
    const QList<FormeDessin> formes = planche();
    PeintreDessin peintre;
    vueDe(1, {0, 0}, 1, [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); });
    ASSERT_GT(peintre.octetsGardes(), 0);
    const auto direct = vueDe(12, {40, 30}, 1, [&](QPainter &p, QRectF vue) { TraceDessin::peindre(p, formes, vue); });
    EXPECT_LE(ecart(vueDe(12, {40, 30}, 1, [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); }), direct), 3);
    EXPECT_EQ(peintre.octetsGardes(), 0);
}

// With a budget, a new zoom shows the old pixels stretched until a later frame makes them
// again; without one, the frame makes them at once.
TEST(TraceDessin, AZoomWithinABudgetSharpensOverTheNextFrames)
{
    const QList<FormeDessin> formes = planche();
    PeintreDessin peintre;
    peintre.setBudgetAffinage(std::chrono::nanoseconds(0));
    const auto peindre = [&](double zoom) {
        return vueDe(zoom, {0, 0}, 1, [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); });
    };
    const QImage net = vueDe(1.25, {0, 0}, 1, [&](QPainter &p, QRectF vue) { TraceDessin::peindre(p, formes, vue); });
    peintre.setBudgetAffinage(std::nullopt);
    peindre(1);
    EXPECT_FALSE(peintre.aAffiner()) << "the first frame has nothing to stretch";
    peintre.setBudgetAffinage(std::chrono::nanoseconds(0));
    const QImage etire = peindre(1.25);
    EXPECT_TRUE(peintre.aAffiner());
    EXPECT_GT(ecart(etire, net), 3);
    // Stretched, the strokes are still where they are: the tip of the arrow and the pencil.
    EXPECT_GT(qAlpha(etire.pixel(int(140 * 1.25), int(30 * 1.25))), 0);
    // With no time at all in any frame, each frame still makes one stroke again: the zoom
    // comes in whole, never a frame asked for without progress.
    QImage vue = etire;
    int passes = 1;
    while (peintre.aAffiner() && passes <= formes.size()) {
        vue = peindre(1.25);
        ++passes;
    }
    EXPECT_FALSE(peintre.aAffiner()) << "still stretched after " << passes << " frames";
    EXPECT_LE(ecart(vue, net), 3);
    peindre(1);
    peintre.setBudgetAffinage(std::nullopt);
    EXPECT_LE(ecart(peindre(1.25), net), 3);
    EXPECT_FALSE(peintre.aAffiner());
    // Beyond twice the zoom nothing is stretched: the paths are painted.
    peintre.setBudgetAffinage(std::chrono::nanoseconds(0));
    const QImage loin = peindre(3);
    EXPECT_FALSE(peintre.aAffiner());
    EXPECT_LE(ecart(loin, vueDe(3, {0, 0}, 1, [&](QPainter &p, QRectF vue) { TraceDessin::peindre(p, formes, vue); })), 3);
}

// A drawing just loaded, with no pixels kept yet, comes in over a few frames when one frame's
// time is spent: each frame makes at least one stroke's pixels, and the last shows them all.
TEST(TraceDessin, ADrawingJustLoadedComesInWithinTheBudgetAndWhole)
{
    const QList<FormeDessin> formes = planche();
    PeintreDessin peintre;
    peintre.setBudgetAffinage(std::chrono::nanoseconds(0));
    const auto peindre = [&] { return vueDe(1, {0, 0}, 1, [&](QPainter &p, QRectF vue) { peintre.peindre(p, formes, vue); }); };
    const auto encre = [](const QImage &img) {
        qsizetype n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    const QImage net = vueDe(1, {0, 0}, 1, [&](QPainter &p, QRectF vue) { TraceDessin::peindre(p, formes, vue); });
    qsizetype avant = 0;
    QImage vue;
    int passes = 0;
    do {
        vue = peindre();
        EXPECT_GT(encre(vue), avant) << "pass " << passes << " made nothing";
        avant = encre(vue);
        ++passes;
    } while (peintre.aAffiner() && passes <= formes.size());
    EXPECT_EQ(passes, formes.size()) << "one stroke a frame when no time is left";
    EXPECT_FALSE(peintre.aAffiner());
    EXPECT_LE(ecart(vue, net), 3);
}

// The canvas's layer in a window: after a zoom too large to make again in one frame, it asks
// for frames on its own until it shows what the paths paint at the new zoom.
TEST(CoucheFormesDessin, AfterAZoomTheLayerSharpensOnItsOwn)
{
    QRandomGenerator hasard(5);
    QList<FormeDessin> formes;
    for (int i = 0; i < 120; ++i) {
        FormeDessin f = forme(OutilDessin::crayon, {}, 2.5);
        f.id = QString::number(i);
        PointDessin p{hasard.bounded(300.0), hasard.bounded(200.0)};
        for (int k = 0; k < 200; ++k) {
            f.points.append(p);
            p = {p.x + hasard.bounded(6.0) - 3, p.y + hasard.bounded(6.0) - 3};
        }
        formes << f;
    }
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("dessins.json"));
    wxtest::ecrireFichier(fichier, *CodecDessins::ecrire(formes));
    StoreDessin store(StoreDessin::Options{.fichier = fichier, .horloge = nullptr, .reglages = false});
    ASSERT_EQ(store.formes().size(), formes.size());

    QQuickWindow fenetre;
    fenetre.resize(300, 200);
    fenetre.setColor(Qt::black);
    CoucheFormesDessin couche(fenetre.contentItem());
    couche.setSize(QSizeF(300, 200));
    couche.setStore(&store);
    fenetre.show();
    const auto attendu = [&](double zoom) {
        QImage img(300, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        p.scale(zoom, zoom);
        TraceDessin::peindre(p, store.formes(), QRectF(0, 0, 300 / zoom, 200 / zoom));
        return img;
    };
    // The image to reach is painted once: painting it at each look took a busy machine longer
    // than the layer's own frames.
    const auto montre = [&](double zoom) {
        const QImage cible = attendu(zoom);
        return wxtest::attendre([&] {
            const QImage vu = fenetre.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return vu.size() == QSize(300, 200) && ecart(vu, cible) <= 3;
        }, 20000);
    };
    ASSERT_TRUE(montre(1));
    couche.setEchelle(1.3);
    EXPECT_TRUE(montre(1.3));
}

// With no shape the layer is out of the scene (a texture the size of the view would be drawn
// again at each frame of the window for nothing); a shape begun brings it in, and it goes
// again with the last shape.
TEST(CoucheFormesDessin, TheLayerIsInTheSceneOnlyWhileThereIsAShape)
{
    QTemporaryDir dossier;
    StoreDessin store(StoreDessin::Options{
        .fichier = dossier.filePath(QStringLiteral("dessins.json")), .horloge = nullptr, .reglages = false});
    ASSERT_TRUE(store.formes().isEmpty());
    QQuickWindow fenetre;
    fenetre.resize(300, 200);
    fenetre.setColor(Qt::black);
    CoucheFormesDessin couche(fenetre.contentItem());
    couche.setSize(QSizeF(300, 200));
    couche.setStore(&store);
    fenetre.show();
    const auto allumes = [&] {
        const QImage vu = fenetre.grabWindow().convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int y = 0; y < vu.height(); ++y)
            for (int x = 0; x < vu.width(); ++x)
                n += qGray(vu.pixel(x, y)) > 40;
        return n;
    };
    EXPECT_FALSE(couche.isVisible());

    store.setOutil(OutilDessin::rectangle);
    store.commencer({40, 40});
    store.poursuivre({200, 150});
    EXPECT_TRUE(couche.isVisible()) << "the shape being drawn";
    EXPECT_TRUE(wxtest::attendre([&] { return allumes() > 100; }));
    store.terminer();
    ASSERT_EQ(store.formes().size(), 1);
    EXPECT_TRUE(couche.isVisible());

    store.setSelectionIds({store.formes().first().id});
    store.supprimerSelection();
    ASSERT_TRUE(store.formes().isEmpty());
    EXPECT_FALSE(couche.isVisible());
    EXPECT_TRUE(wxtest::attendre([&] { return allumes() == 0; }));
}

TEST(PaletteDessin, ReadingAColourText)
{
    struct Cas {
        const char *texte;
        QColor attendu;
    };
    const QColor or_(0xd8, 0xb4, 0x5a);
    const Cas cas[] = {
        {"#d8b45a", or_},       {"#D8B45A", or_},   {"d8b45a", or_},     {" \t#d8b45a\t ", or_},
        {"#d8b45", Qt::white},  {"#d8b45a00", Qt::white}, {"##d8b45a", Qt::white}, {"#d8b45a\n", Qt::white},
        {"#d8b45g", Qt::white}, {"", Qt::white},    {"#+8b45a", Qt::white}, {"# 8b45a", Qt::white},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PaletteDessin::couleur(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}

} // namespace
