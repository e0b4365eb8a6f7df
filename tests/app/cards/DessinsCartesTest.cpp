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

} // namespace
