#include "cards/DessinsCartes.h"
#include "mainwindow/OutilsVues.h"

#include "support/Attente.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Where in the picture a piece draws a point from: the same stretch all over the piece.
QPointF source(const AnneauOmbre::Piece &m, QPointF p)
{
    const QRectF &c = m.cible, &s = m.source;
    return QPointF(s.left() + (p.x() - c.left()) * s.width() / c.width(),
                   s.top() + (p.y() - c.top()) * s.height() / c.height());
}

// The window draws a card's border only over its ring: every pixel the border paints must lie
// in one piece of it (a corner's arc or a side left out would vanish), and no two pieces may
// overlap (the overlap would be blended twice).
TEST(BordDegrade, TheRingHoldsEveryPaintedPixelOnce)
{
    struct Cas {
        QSizeF taille;
        double rayon;
    };
    const Cas cas[] = {
        {{300, 200}, 14}, {{300.5, 199.5}, 14}, {{640, 48}, 22},
        {{120, 90}, 0},   {{60, 30}, 14},       {{20, 20}, 14},
    };
    for (const Cas &k : cas) {
        BordDegrade bord;
        bord.setSize(k.taille);
        bord.setRayon(k.rayon);
        bord.setBase(Qt::white);
        bord.setOpaciteDebut(1);
        QImage image(k.taille.toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            bord.paint(&p);
        }
        const QList<QRectF> pieces = BordDegrade::anneau(k.taille, k.rayon);
        int peints = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 0)
                    continue;
                ++peints;
                const QPointF centre(x + 0.5, y + 0.5);
                const bool dedans = std::any_of(pieces.begin(), pieces.end(),
                                                [&](const QRectF &r) { return r.contains(centre); });
                EXPECT_TRUE(dedans) << k.taille.width() << "x" << k.taille.height() << " r" << k.rayon << ": "
                                    << x << "," << y << " painted outside the ring";
            }
        EXPECT_GT(peints, 40) << "the border is painted";
        for (qsizetype i = 0; i < pieces.size(); ++i)
            for (qsizetype j = i + 1; j < pieces.size(); ++j) {
                const QRectF commun = pieces[i].intersected(pieces[j]);
                EXPECT_TRUE(commun.width() <= 0 || commun.height() <= 0)
                    << "pieces " << i << " and " << j << " overlap";
            }
    }
    // A large card: the ring is a small part of it.
    double aire = 0;
    for (const QRectF &r : BordDegrade::anneau({300, 200}, 14))
        aire += r.width() * r.height();
    EXPECT_LT(aire, 300 * 200 / 4);
}

// A shadow drawn without its middle: the eight pieces cover the shadow all round, the middle
// left out, each once, and each shows the nine-patch cell the whole image would show there
// (corners unscaled, sides stretched from the one middle row or column).
// Borders of one size and look share one picture: each still shows its own look and size,
// and a border that changes colour does not repaint the others that shared it.
TEST(BordDegrade, BordersSharingAPictureEachShowTheirOwnLook)
{
    QQuickWindow fenetre;
    fenetre.setColor(Qt::black);
    fenetre.resize(400, 300);
    struct Bord {
        QRectF ou;
        QColor base;
        std::unique_ptr<BordDegrade> item = std::make_unique<BordDegrade>();
    };
    Bord bords[] = {
        {{0, 0, 200, 100}, Qt::white}, {{0, 150, 200, 100}, Qt::white}, {{250, 0, 120, 60}, Qt::red}};
    for (Bord &b : bords) {
        b.item->setParentItem(fenetre.contentItem());
        b.item->setPosition(b.ou.topLeft());
        b.item->setSize(b.ou.size());
        b.item->setBase(b.base);
        b.item->setOpaciteDebut(1);
    }
    fenetre.show();
    QImage image;
    const auto peint = [&](const std::function<bool()> &pret) {
        return wxtest::attendre([&] {
            image = fenetre.grabWindow();
            return image.width() >= 400 && pret();
        });
    };
    // The middle of each border's top edge, where the stroke lies.
    const auto haut = [&](const Bord &b) {
        return image.pixelColor(int(b.ou.center().x()), int(b.ou.top()));
    };
    ASSERT_TRUE(peint([&] { return haut(bords[0]).red() > 100; }));
    if (fenetre.rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        GTEST_SKIP() << "the tests draw with the software renderer";
    EXPECT_EQ(image.copy(bords[0].ou.toRect()), image.copy(bords[1].ou.toRect()));
    for (const Bord &b : bords) {
        EXPECT_GT(haut(b).red(), 100) << b.ou.x() << "," << b.ou.y();
        EXPECT_EQ(haut(b).green() > 100, b.base == Qt::white) << b.ou.x() << "," << b.ou.y();
    }

    bords[1].item->setBase(Qt::red);
    ASSERT_TRUE(peint([&] { return haut(bords[1]).green() < 50; }));
    EXPECT_GT(haut(bords[0]).green(), 100) << "the border that shared its picture keeps its colour";
}

TEST(AnneauOmbre, ThePiecesAreTheNinePatchWithoutItsMiddle)
{
    struct Cas {
        QSizeF taille;
        int bord;
        int cote;
    };
    const Cas cas[] = {{{348, 248}, 38, 77}, {{100.5, 80}, 20, 41}, {{60, 30}, 20, 41}};
    for (const Cas &k : cas) {
        const QList<AnneauOmbre::Piece> pieces = AnneauOmbre::pieces(k.taille, k.bord, k.cote);
        const double bx = std::min<double>(k.bord, k.taille.width() / 2),
                     by = std::min<double>(k.bord, k.taille.height() / 2);
        const QRectF milieu(bx, by, k.taille.width() - 2 * bx, k.taille.height() - 2 * by);
        double aire = 0;
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const QRectF &c = pieces[i].cible, &s = pieces[i].source;
            aire += c.width() * c.height();
            EXPECT_TRUE(QRectF(QPointF(0, 0), k.taille).contains(c)) << i;
            EXPECT_FALSE(c.intersects(milieu)) << i << ": drawn over the middle";
            for (qsizetype j = i + 1; j < pieces.size(); ++j) {
                const QRectF commun = c.intersected(pieces[j].cible);
                EXPECT_TRUE(commun.width() <= 0 || commun.height() <= 0) << i << " and " << j << " overlap";
            }
            // Which cell of the image: left, middle or right column; top, middle or bottom row.
            const int colonne = c.left() == 0 ? 0 : (c.right() == k.taille.width() ? 2 : 1);
            const int rangee = c.top() == 0 ? 0 : (c.bottom() == k.taille.height() ? 2 : 1);
            const double us[4] = {0, double(k.bord), double(k.cote - k.bord), double(k.cote)};
            EXPECT_EQ(s, QRectF(QPointF(us[colonne], us[rangee]), QPointF(us[colonne + 1], us[rangee + 1])))
                << i;
        }
        EXPECT_NEAR(aire, k.taille.width() * k.taille.height() - milieu.width() * milieu.height(), 1e-6)
            << k.taille.width() << "x" << k.taille.height();
    }
    EXPECT_TRUE(AnneauOmbre::pieces({300, 200}, 0, 1).isEmpty()) << "no border, nothing to draw";
}

// The ring cut where the card itself lies over it: nothing drawn over the card's cross (its
// rectangle less the corners' squares, one pixel in), the rest of the ring drawn once, and
// every point still drawn showing the pixel of the picture the uncut ring showed there. With
// its middle (a card that does not fill itself, cut under the part its content hides), the
// same holds of the whole nine-patch: the middle is drawn above and around that part.
TEST(AnneauOmbre, TheRingIsCutWhereTheCardCoversIt)
{
    struct Cas {
        QSizeF taille;
        int bord;
        int cote;
        QRectF forme;
        double rayon;
        bool centre = false;
    };
    // A card's shadow (spread 24, corners 14, 6 points down), a short card, an odd shape, a
    // shape with square corners, one too small for its corners; then with the middle: a card's
    // shadow cut under its body below a 37-point header, the same body on a fractional card,
    // and no part hidden at all.
    const Cas cas[] = {
        {{308, 198}, 38, 77, {24, 18, 260, 150}, 14},
        {{348.5, 248}, 38, 77, {24, 18, 300.5, 200}, 14},
        {{308, 80}, 38, 77, {24, 18, 260, 32}, 14},
        {{100, 100}, 20, 41, {10, 10, 80, 80}, 0},
        {{60, 60}, 20, 41, {12, 12, 36, 36}, 14},
        {{308, 198}, 38, 77, {24, 55, 260, 113}, 14, true},
        {{348.5, 248.5}, 38, 77, {24, 55, 300.5, 163.5}, 14, true},
        {{308, 198}, 38, 77, {}, 14, true},
    };
    for (const Cas &k : cas) {
        const QList<AnneauOmbre::Piece> entieres = AnneauOmbre::pieces(k.taille, k.bord, k.cote, k.centre);
        const QList<AnneauOmbre::Piece> coupees =
            AnneauOmbre::pieces(k.taille, k.bord, k.cote, k.forme, k.rayon, k.centre);
        const QRectF plein = k.forme.adjusted(1, 1, -1, -1);
        const QRectF croix[2] = {plein.adjusted(k.rayon, 0, -k.rayon, 0),
                                 plein.adjusted(0, k.rayon, 0, -k.rayon)};
        const auto sous = [&](QPointF p) {
            return std::any_of(std::begin(croix), std::end(croix), [&](const QRectF &c) {
                return c.width() > 0 && c.height() > 0 && c.contains(p);
            });
        };
        // Sample the ring at every half point (pixel centres at scale 1 and 2).
        int dessines = 0, caches = 0;
        for (double y = 0.25; y < k.taille.height(); y += 0.5)
            for (double x = 0.25; x < k.taille.width(); x += 0.5) {
                const QPointF p(x, y);
                const auto dans = [&p](const AnneauOmbre::Piece &m) { return m.cible.contains(p); };
                const auto entiere = std::find_if(entieres.begin(), entieres.end(), dans);
                const qsizetype fois = std::count_if(coupees.begin(), coupees.end(), dans);
                if (entiere == entieres.end()) {
                    EXPECT_EQ(fois, 0) << x << "," << y << ": drawn in the middle";
                    continue;
                }
                if (sous(p)) {
                    ++caches;
                    EXPECT_EQ(fois, 0) << x << "," << y << ": drawn under the card";
                    continue;
                }
                ++dessines;
                ASSERT_EQ(fois, 1) << k.taille.width() << "x" << k.taille.height() << " at " << x << "," << y;
                const auto coupee = std::find_if(coupees.begin(), coupees.end(), dans);
                const QPointF a = source(*entiere, p), b = source(*coupee, p);
                EXPECT_NEAR(a.x(), b.x(), 1e-6) << x << "," << y;
                EXPECT_NEAR(a.y(), b.y(), 1e-6) << x << "," << y;
            }
        EXPECT_GT(dessines, 0);
        if (k.forme.width() > 2 * k.rayon + 2 && k.forme.height() > 2 * k.rayon + 2) {
            EXPECT_GT(caches, 0) << "the card covers part of the ring";
        }
        if (k.centre) {
            // The middle shows above the hidden part, where a header and its rule lie.
            const QPointF auMilieu(k.taille.width() / 2,
                                   k.forme.isEmpty() ? k.taille.height() / 2 : k.forme.top() - 2);
            EXPECT_EQ(std::count_if(coupees.begin(), coupees.end(),
                                    [&](const AnneauOmbre::Piece &m) { return m.cible.contains(auMilieu); }),
                      1);
        }
    }
    // A card's shadow: about a third of the ring lies under the card.
    const auto aire = [](const QList<AnneauOmbre::Piece> &l) {
        double a = 0;
        for (const AnneauOmbre::Piece &m : l)
            a += m.cible.width() * m.cible.height();
        return a;
    };
    EXPECT_LT(aire(AnneauOmbre::pieces({308, 198}, 38, 77, {24, 18, 260, 150}, 14)),
              0.8 * aire(AnneauOmbre::pieces({308, 198}, 38, 77)));
}

// The shadow's transparent rim left out: a point still drawn shows the pixel it showed before,
// and a point left out would have read only transparent pixels of the picture, where the
// linear filter looks (the two nearest pixel centres each way), at any zoom. Real pictures:
// a card's shadow, the zen one (fainter, so a wider clear rim), a glow, and one too faint to
// show at all; whole and shrunk nine-patches, with and without the card cut out.
TEST(AnneauOmbre, OnlyTheShadowsTransparentRimIsLeftOut)
{
    struct Cas {
        double flou;
        QColor couleur;
        double coins;
        QSizeF taille;
        QRectF forme;
        bool centre = false;
    };
    const Cas cas[] = {
        {12, QColor(0, 0, 0, 115), 14, {368, 268}, {24, 18, 320, 220}},
        {12, QColor(0, 0, 0, 15), 14, {368, 268}, {24, 20, 320, 220}},
        {20, QColor(255, 204, 0, 89), 14, {400.5, 300}, {}},
        {12, QColor(0, 0, 0, 115), 14, {60, 50}, {}, true},
        {12, QColor(0, 0, 0, 1), 14, {368, 268}, {24, 18, 320, 220}},
    };
    for (const Cas &k : cas) {
        const QImage image = OmbresCartes::image(k.flou, k.couleur, k.coins);
        const int bord = OmbresCartes::bordure(k.flou, k.coins), cote = image.width();
        const int vide = AnneauOmbre::bordVide(image);
        const QList<AnneauOmbre::Piece> entieres =
            AnneauOmbre::pieces(k.taille, bord, cote, k.forme, k.coins, k.centre);
        const QList<AnneauOmbre::Piece> gardees = AnneauOmbre::sansBordVide(entieres, cote, vide);
        // Every pixel the filter may read around a point of the picture is transparent.
        const auto transparent = [&](QPointF u) {
            const int x0 = int(std::floor(u.x() - 0.5)), y0 = int(std::floor(u.y() - 0.5));
            for (int y = y0; y <= y0 + 1; ++y)
                for (int x = x0; x <= x0 + 1; ++x)
                    if (qAlpha(image.pixel(std::clamp(x, 0, cote - 1), std::clamp(y, 0, cote - 1))) != 0)
                        return false;
            return true;
        };
        int laisses = 0;
        for (double y = 0.125; y < k.taille.height(); y += 0.25)
            for (double x = 0.125; x < k.taille.width(); x += 0.25) {
                const QPointF p(x, y);
                const auto dans = [&p](const AnneauOmbre::Piece &m) { return m.cible.contains(p); };
                const auto entiere = std::find_if(entieres.begin(), entieres.end(), dans);
                const qsizetype fois = std::count_if(gardees.begin(), gardees.end(), dans);
                if (entiere == entieres.end()) {
                    EXPECT_EQ(fois, 0) << x << "," << y << ": drawn where the shadow was not";
                    continue;
                }
                const QPointF u = source(*entiere, p);
                if (fois == 0) {
                    ++laisses;
                    ASSERT_TRUE(transparent(u))
                        << k.flou << "/" << k.couleur.alpha() << " " << k.taille.width() << "x"
                        << k.taille.height() << ": " << x << "," << y << " left out but shows the shadow";
                    continue;
                }
                ASSERT_EQ(fois, 1) << x << "," << y;
                const QPointF v = source(*std::find_if(gardees.begin(), gardees.end(), dans), p);
                EXPECT_NEAR(u.x(), v.x(), 1e-6) << x << "," << y;
                EXPECT_NEAR(u.y(), v.y(), 1e-6) << x << "," << y;
            }
        if (k.couleur.alpha() > 1) {
            EXPECT_GT(vide, 0) << "a blurred shadow fades to nothing before the picture's edge";
            EXPECT_GT(laisses, 0);
        }
    }
}

// A card whose opaque header and body hide its shadow (its rule between them lets it through):
// both are cut out with square corners, one pixel in, and what stays is drawn once, each point
// with the pixel the whole ring showed there. The ring then goes in groups, one node each: every
// piece in one group, and a group of several pieces stays off the card's inside, so that what
// the card draws over itself is not kept from merging with its neighbours' draws.
TEST(AnneauOmbre, AroundOpaqueContentTheRingGoesInGroupsThatStayOffIt)
{
    struct Cas {
        QSizeF taille;
        QList<AnneauOmbre::Decoupe> formes;
    };
    // A card at (24, 18) of 260 x 150 in its ring: a 37-point header, a one-point rule, the body;
    // the same on a fractional card; one square cut with a rounded one (an opaque card's fill).
    const Cas cas[] = {
        {{308, 198}, {{{24, 18, 260, 37}, 0}, {{24, 56, 260, 112}, 0}}},
        {{348.5, 248.5}, {{{24, 18, 300.5, 37.5}, 0}, {{24, 56.5, 300.5, 162}, 0}}},
        {{308, 198}, {{{24, 18, 260, 150}, 14}, {{24, 18, 260, 37}, 0}}},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.taille.width());
        const QList<AnneauOmbre::Piece> entieres = AnneauOmbre::pieces(k.taille, 38, 77, true);
        const QList<AnneauOmbre::Piece> coupees = AnneauOmbre::pieces(k.taille, 38, 77, k.formes, true);
        const auto sous = [&](QPointF p) {
            return std::any_of(k.formes.begin(), k.formes.end(), [&](const AnneauOmbre::Decoupe &d) {
                const QRectF plein = d.forme.adjusted(1, 1, -1, -1);
                return plein.adjusted(d.rayon, 0, -d.rayon, 0).contains(p) ||
                       plein.adjusted(0, d.rayon, 0, -d.rayon).contains(p);
            });
        };
        for (double y = 0.25; y < k.taille.height(); y += 0.5)
            for (double x = 0.25; x < k.taille.width(); x += 0.5) {
                const QPointF p(x, y);
                const auto dans = [&p](const AnneauOmbre::Piece &m) { return m.cible.contains(p); };
                const qsizetype fois = std::count_if(coupees.begin(), coupees.end(), dans);
                if (sous(p)) {
                    EXPECT_EQ(fois, 0) << x << "," << y << ": drawn under the opaque content";
                    continue;
                }
                ASSERT_EQ(fois, 1) << x << "," << y;
                const QPointF a = source(*std::find_if(entieres.begin(), entieres.end(), dans), p);
                const QPointF b = source(*std::find_if(coupees.begin(), coupees.end(), dans), p);
                EXPECT_NEAR(a.x(), b.x(), 1e-6) << x << "," << y;
                EXPECT_NEAR(a.y(), b.y(), 1e-6) << x << "," << y;
            }
        // The rule's row, between header and body, still shows the shadow.
        if (k.formes[1].forme.top() > k.formes[0].forme.bottom()) {
            const QPointF regle(k.taille.width() / 2, k.formes[0].forme.bottom() + 0.25);
            EXPECT_EQ(std::count_if(coupees.begin(), coupees.end(),
                                    [&](const auto &m) { return m.cible.contains(regle); }),
                      1);
        }

        QRectF dedans;
        for (const AnneauOmbre::Decoupe &d : k.formes)
            dedans = dedans.united(d.forme);
        const QList<QList<AnneauOmbre::Piece>> groupes = AnneauOmbre::groupes(coupees, dedans);
        qsizetype total = 0;
        for (const QList<AnneauOmbre::Piece> &g : groupes) {
            total += g.size();
            if (g.size() < 2)
                continue;
            QRectF bornes;
            for (const AnneauOmbre::Piece &m : g)
                bornes = bornes.united(m.cible);
            EXPECT_FALSE(bornes.intersects(dedans.adjusted(2, 2, -2, -2)))
                << "a group of " << g.size() << " reaches over the card: " << bornes.x() << "," << bornes.y()
                << " " << bornes.width() << "x" << bornes.height();
        }
        EXPECT_EQ(total, coupees.size()) << "every piece in one group";
        EXPECT_LT(groupes.size(), coupees.size()) << "the sides go together";
    }
    EXPECT_EQ(AnneauOmbre::groupes(AnneauOmbre::pieces({308, 198}, 38, 77), {}).size(), 1)
        << "nothing cut out: one node";
}

// A scene written in QML, in a window of its own that shows it once `montrer` is called.
struct SceneQml {
    SceneQml(const QByteArray &qml, const QString &nom)
    {
        TypesQml::enregistrer();
        TypesQml::equiper(*vue.engine());
        composant.setData(qml, QUrl(QStringLiteral("qrc:/wexmoor/cards/%1.qml").arg(nom)));
        racine.reset(qobject_cast<QQuickItem *>(composant.create()));
    }
    // False, and why, when the scene did not load or the window never showed.
    testing::AssertionResult montrer(QSize taille)
    {
        if (!racine)
            return testing::AssertionFailure() << composant.errorString().toStdString();
        racine->setParentItem(vue.contentItem());
        vue.resize(taille);
        vue.show();
        if (!QTest::qWaitForWindowExposed(&vue))
            return testing::AssertionFailure() << "the window never showed";
        return testing::AssertionSuccess();
    }
    bool logiciel() { return vue.rendererInterface()->graphicsApi() == QSGRendererInterface::Software; }

    QQuickView vue;
    QQmlComponent composant{vue.engine()};
    std::unique_ptr<QQuickItem> racine;
};

// Without a GPU a card's shadow is its nine-patch stretched once to the item's size and drawn
// from there: beside the nine-patch stretched by the window, it must look the same, at any size
// and zoomed.
TEST(OmbreLogicielle, LooksLikeTheNinePatchTheWindowStretches)
{
    SceneQml scene(R"(
import QtQuick
import Wexmoor.Cartes
Rectangle {
    color: "white"
    width: 840; height: 360
    property real zoom: 1
    property real largeur: 300
    property real hauteur: 200
    Item {
        x: 10; y: 10
        scale: zoom
        transformOrigin: Item.TopLeft
        BorderImage {
            width: largeur + 48; height: hauteur + 48
            source: "image://ombres/12/73000000/14"
            border { left: 38; right: 38; top: 38; bottom: 38 }
            smooth: true
        }
    }
    Item {
        x: 430; y: 10
        scale: zoom
        transformOrigin: Item.TopLeft
        OmbreLogicielle {
            width: largeur + 48; height: hauteur + 48
            couleur: Qt.rgba(0, 0, 0, 0.45)
            flou: 12
            coins: 14
        }
    }
}
)",
                   QStringLiteral("OmbreLogicielle"));
    ASSERT_TRUE(scene.montrer({840, 360}));
    if (!scene.logiciel())
        GTEST_SKIP() << "the tests draw with the software renderer";
    QQuickView &vue = scene.vue;
    QQuickItem *racine = scene.racine.get();
    struct Cas {
        QSize taille;
        double zoom;
    };
    for (const Cas &c : {Cas{{300, 200}, 1}, Cas{{120, 90}, 1}, Cas{{350, 240}, 1}, Cas{{300, 200}, 0.5},
                         Cas{{150, 100}, 1.5}}) {
        SCOPED_TRACE(testing::Message()
                     << c.taille.width() << "x" << c.taille.height() << " zoom " << c.zoom);
        racine->setProperty("largeur", c.taille.width());
        racine->setProperty("hauteur", c.taille.height());
        racine->setProperty("zoom", c.zoom);
        const QRect zone(10, 10, int((c.taille.width() + 48) * c.zoom),
                         int((c.taille.height() + 48) * c.zoom));
        int pire = 0, ombrees = 0;
        const auto ecart = [&] {
            const QImage image = vue.grabWindow().convertToFormat(QImage::Format_ARGB32);
            pire = 0;
            ombrees = 0;
            for (int y = zone.top(); y <= zone.bottom(); ++y)
                for (int x = zone.left(); x <= zone.right(); ++x) {
                    const QRgb a = image.pixel(x, y), b = image.pixel(x + 420, y);
                    pire = std::max({pire, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                     std::abs(qBlue(a) - qBlue(b))});
                    ombrees += qRed(a) < 200;
                }
            return pire <= 3;
        };
        EXPECT_TRUE(wxtest::attendre(ecart, 3000)) << "a pixel differs by " << pire;
        EXPECT_GT(ombrees, 1000) << "the nine-patch shows no shadow";
    }
}

// Without a GPU the window draws again only what changed, and the opaque bands of a terminal's
// body, placed at fractions of a pixel, are not drawn again where a layer behind them is: a
// shadow drawn again on its own leaves seams along the bands' shared rows. Once a zoom has been
// drawn, the card's body must stay as it is.
TEST(OmbreLogicielle, OnceAZoomIsDrawnNothingIsDrawnAgainUnderTheCard)
{
    SceneQml scene(R"(
import QtQuick
import Wexmoor.Cartes
Rectangle {
    color: "white"
    width: 400; height: 300
    property real zoom: 1
    Item {
        scale: zoom
        transformOrigin: Item.TopLeft
        OmbreLogicielle {
            x: 36; y: 36; width: 248; height: 198
            couleur: Qt.rgba(0, 0, 0, 0.45)
            flou: 12
            coins: 14
        }
        Repeater {
            model: 4
            Rectangle { x: 60; y: 60.3 + index * 37.4; width: 200; height: 37.4; color: "#808080" }
        }
        // Over the shadow's ring and the body's edge: its change draws the shadow again there.
        Rectangle {
            objectName: "temoin"
            x: 40; y: 100; width: 40; height: 30
            color: "#00000000"
            border.width: 1
            border.color: "red"
        }
    }
}
)",
                   QStringLiteral("OmbreSousUnCorps"));
    ASSERT_TRUE(scene.montrer({400, 300}));
    if (!scene.logiciel())
        GTEST_SKIP() << "the tests draw with the software renderer";
    QQuickView &vue = scene.vue;
    QQuickItem *racine = scene.racine.get();
    // What the window shows (a grab of the window would draw it all again), over the body.
    const QRect corps = QRectF(60, 61, 200, 148).toRect();
    const auto ecran = [&](double zoom) {
        const QRect r(int(corps.left() * zoom) + 1, int(corps.top() * zoom) + 1,
                      int(corps.width() * zoom) - 2, int(corps.height() * zoom) - 2);
        return vue.screen()->grabWindow(vue.winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(r);
    };
    for (const double zoom : {1.0, 1.15, 0.85}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        racine->setProperty("zoom", zoom);
        QImage dessine;
        // The zoom drawn: the body's grey where only the zoomed body lies.
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                dessine = ecran(zoom);
                return dessine.pixel(dessine.width() - 1, dessine.height() - 1) == qRgb(0x80, 0x80, 0x80) &&
                       dessine.pixel(0, 0) == qRgb(0x80, 0x80, 0x80);
            },
            3000));
        QImage apres;
        EXPECT_FALSE(wxtest::attendre(
            [&] {
                apres = ecran(zoom);
                return apres != dessine;
            },
            600))
            << "the body was painted over after the zoom was drawn";

        // A change over the ring and the body's edge: the shadow is drawn again where it
        // changed, never over the rest of the body.
        QObject *temoin = racine->findChild<QObject *>(QStringLiteral("temoin"));
        ASSERT_NE(temoin, nullptr);
        const bool allume = temoin->property("color").value<QColor>().alpha() == 0;
        temoin->setProperty("color", allume ? QColor(0, 0, 255, 60) : QColor(0, 0, 0, 0));
        const QPoint vu = QPointF(50 * zoom, 115 * zoom).toPoint();
        ASSERT_TRUE(wxtest::attendre(
            [&] {
                const QRgb c = vue.screen()->grabWindow(vue.winId()).toImage().pixel(vu);
                return (qBlue(c) > qRed(c) + 10) == allume;
            },
            3000));
        // The body right of the change, in what the window shows.
        const QImage change = ecran(zoom);
        const int apresTemoin = int(std::ceil(80 * zoom)) + 1 - (int(corps.left() * zoom) + 1);
        int differents = 0;
        for (int y = 0; y < change.height(); ++y)
            for (int x = std::max(0, apresTemoin); x < change.width(); ++x)
                differents += change.pixel(x, y) != dessine.pixel(x, y);
        EXPECT_EQ(differents, 0) << "the shadow was drawn over the body beside the change";
    }
}

} // namespace
