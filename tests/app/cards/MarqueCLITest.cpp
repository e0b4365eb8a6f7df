#include "cards/MarqueCLI.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The item painted offscreen, as the scene graph would, into a transparent image of its size.
QImage rendre(const std::optional<MarqueEditeur> &marque, double cote, const QColor &monochrome, int taille)
{
    MarqueCLI item;
    item.setSize(QSizeF(taille, taille));
    item.setMarque(marque);
    item.setCote(cote);
    item.setMonochrome(monochrome);
    QImage image(taille, taille, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    item.paint(&p);
    p.end();
    return image;
}

const QString carre = QStringLiteral("M2 2H22V22H2Z");
const QColor gris(0xa0, 0xa0, 0xac);

} // namespace

// The brand colour when it reads; the fallback colour when it is absent or not six hex digits.
TEST(MarqueCLI, FillsTheMarkInItsBrandColourElseInTheFallbackColour)
{
    struct Cas {
        std::optional<QString> couleur;
        QColor attendue;
    };
    const Cas cas[] = {
        {QStringLiteral("3366CC"), QColor(0x33, 0x66, 0xcc)},
        {QStringLiteral("#D97757"), QColor(0xd9, 0x77, 0x57)},
        {QStringLiteral("GG0000"), gris},
        {QStringLiteral("12345"), gris},
        {QStringLiteral("1234567"), gris},
        {QString(), gris},
        {std::nullopt, gris},
    };
    for (const Cas &c : cas) {
        const QImage image = rendre(MarqueEditeur{{carre}, c.couleur}, 24, gris, 24);
        EXPECT_EQ(image.pixelColor(12, 12), c.attendue) << c.couleur.value_or("(none)").toStdString();
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
}

// Traces laid over each other, all turning the same way (a non-zero fill would close every
// hole): where they overlap twice the background shows, three times the mark is filled again.
TEST(MarqueCLI, OverlappingTracesLeaveHolesWhereTheyOverlapAnEvenNumberOfTimes)
{
    const MarqueEditeur marque{{carre, QStringLiteral("M6 6H18V18H6Z"), QStringLiteral("M10 10H14V14H10Z")},
                               QStringLiteral("FF0000")};
    const QImage image = rendre(marque, 48, Qt::white, 48);
    struct Point {
        int x, y;
        bool plein;
    };
    const Point points[] = {{8, 8, true}, {16, 24, false}, {24, 16, false}, {24, 24, true}, {2, 2, false}};
    for (const Point &p : points) {
        const QColor c = image.pixelColor(p.x, p.y);
        EXPECT_EQ(c.alpha(), p.plein ? 255 : 0) << p.x << "," << p.y;
        if (p.plein) {
            EXPECT_EQ(c, QColor(0xff, 0, 0)) << p.x << "," << p.y;
        }
    }
}

// The mark takes a square of its own side, centred in a larger item; the rest stays clear.
TEST(MarqueCLI, DrawsInACentredSquareOfItsSide)
{
    const QImage image = rendre(MarqueEditeur{{carre}, QStringLiteral("00AA00")}, 20, Qt::white, 40);
    QRect peint;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                peint |= QRect(x, y, 1, 1);
    // The design square's 2-unit margins, at 20/24 of a unit per pixel.
    EXPECT_GE(peint.left(), 11);
    EXPECT_LE(peint.right(), 28);
    EXPECT_EQ(peint.left() + peint.right(), 39) << "centred";
    EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 0xaa, 0));
}

// The catalogue's marks: claude's in its orange, kimi's (no brand colour) in the fallback, a
// tool without a mark nothing at all.
TEST(MarqueCLI, CatalogueMarksDrawInTheirOwnColours)
{
    const auto compter = [](const QImage &image, const QColor &couleur) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == couleur;
        return n;
    };
    const QImage claude = rendre(MarqueEditeur::pour(QStringLiteral("claude")), 48, Qt::white, 48);
    EXPECT_GT(compter(claude, QColor(0xd9, 0x77, 0x57)), 100);
    EXPECT_EQ(compter(claude, Qt::white), 0);
    const QImage kimi = rendre(MarqueEditeur::pour(QStringLiteral("kimi")), 48, gris, 48);
    EXPECT_GT(compter(kimi, gris), 100);
    const QImage aucune = rendre(MarqueEditeur::pour(QStringLiteral("pas-un-outil")), 48, gris, 48);
    EXPECT_EQ(compter(aucune, QColor(0, 0, 0, 0)), 48 * 48);
}
