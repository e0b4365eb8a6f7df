#include "cards/DessinsCartes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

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
        {{300, 200}, 14}, {{300.5, 199.5}, 14}, {{640, 48}, 22}, {{120, 90}, 0}, {{60, 30}, 14}, {{20, 20}, 14},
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
                EXPECT_TRUE(dedans) << k.taille.width() << "x" << k.taille.height() << " r" << k.rayon << ": " << x
                                    << "," << y << " painted outside the ring";
            }
        EXPECT_GT(peints, 40) << "the border is painted";
        for (qsizetype i = 0; i < pieces.size(); ++i)
            for (qsizetype j = i + 1; j < pieces.size(); ++j) {
                const QRectF commun = pieces[i].intersected(pieces[j]);
                EXPECT_TRUE(commun.width() <= 0 || commun.height() <= 0) << "pieces " << i << " and " << j << " overlap";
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
        const double bx = std::min<double>(k.bord, k.taille.width() / 2), by = std::min<double>(k.bord, k.taille.height() / 2);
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
            EXPECT_EQ(s, QRectF(QPointF(us[colonne], us[rangee]), QPointF(us[colonne + 1], us[rangee + 1]))) << i;
        }
        EXPECT_NEAR(aire, k.taille.width() * k.taille.height() - milieu.width() * milieu.height(), 1e-6)
            << k.taille.width() << "x" << k.taille.height();
    }
    EXPECT_TRUE(AnneauOmbre::pieces({300, 200}, 0, 1).isEmpty()) << "no border, nothing to draw";
}

} // namespace
