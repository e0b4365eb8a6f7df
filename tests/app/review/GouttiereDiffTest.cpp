#include "review/GouttiereDiff.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QColor bleu(0, 0, 255);
const QColor rouge(255, 0, 0);

// The margin painted offscreen, as the scene graph would, at a diff line's height.
QImage rendre(const QString &ancien, const QString &nouveau, const QString &signe)
{
    GouttiereDiff item;
    item.setSize(QSizeF(GouttiereDiff::largeur, 18));
    item.setAncien(ancien);
    item.setNouveau(nouveau);
    item.setSigne(signe);
    item.setTeinteNumeros(bleu);
    item.setTeinteSigne(rouge);
    QImage image(int(GouttiereDiff::largeur), 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    item.paint(&p);
    p.end();
    return image;
}

// The inked columns of [debut, fin): the first and last x with any ink, and whether every inked
// pixel there leans to `teinte`.
struct Encre {
    int premier = -1, dernier = -1;
    bool dansSaTeinte = true;
};
Encre encre(const QImage &image, double debut, double fin, const QColor &teinte)
{
    Encre e;
    for (int x = int(debut); x < int(fin); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            if (e.premier < 0)
                e.premier = x;
            e.dernier = x;
            const bool bleuDomine = c.blue() > c.red();
            if (bleuDomine != (teinte == bleu))
                e.dansSaTeinte = false;
        }
    return e;
}

} // namespace

// Each number ends at its column's right edge, whatever its width; a missing one leaves its
// column blank; the sign sits in its own column, in its own tint.
TEST(GouttiereDiff, NumbersEndAtTheirColumnsRightEdgeAndTheSignTakesItsOwnTint)
{
    struct Cas {
        QString ancien, nouveau, signe;
    };
    const Cas cas[] = {
        {QStringLiteral("9"), QStringLiteral("9"), QStringLiteral(" ")},
        {QStringLiteral("12"), QString(), QStringLiteral("−")},
        {QString(), QStringLiteral("12"), QStringLiteral("+")},
        {QStringLiteral("48213"), QStringLiteral("7"), QStringLiteral("+")},
    };
    using G = GouttiereDiff;
    for (const Cas &c : cas) {
        SCOPED_TRACE((c.ancien + u'|' + c.nouveau + u'|' + c.signe).toStdString());
        const QImage image = rendre(c.ancien, c.nouveau, c.signe);
        EXPECT_EQ(encre(image, 0, G::xAncien, bleu).premier, -1) << "nothing left of the old numbers";
        const std::pair<QString, double> numeros[] = {{c.ancien, G::xAncien}, {c.nouveau, G::xNouveau}};
        for (const auto &[texte, x] : numeros) {
            const Encre e = encre(image, x, x + G::largeurNumero, bleu);
            if (texte.isEmpty()) {
                EXPECT_EQ(e.premier, -1) << "a missing number leaves its column blank";
                continue;
            }
            ASSERT_GE(e.premier, 0);
            EXPECT_GE(e.dernier, int(x + G::largeurNumero) - 3) << "right-aligned in its column";
            EXPECT_GT(e.dernier - e.premier, 3 * (texte.size() - 1)) << "every digit drawn";
            EXPECT_TRUE(e.dansSaTeinte);
        }
        const Encre signe = encre(image, G::xSigne, G::largeur, rouge);
        if (c.signe.trimmed().isEmpty()) {
            EXPECT_EQ(signe.premier, -1);
        } else {
            EXPECT_GE(signe.premier, 0);
            EXPECT_TRUE(signe.dansSaTeinte);
        }
        EXPECT_EQ(encre(image, G::xAncien + G::largeurNumero, G::xNouveau, bleu).premier, -1)
            << "between the columns";
    }
}
