#include "terminals/EcranTerminal.h"
#include "terminals/VueEmulateur.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The screen as a terminal draws it one cell at a time: the background, the glyph at the
// cell's left edge on the baseline, the underline.
QImage cellParCellule(const EcranTerminal &ecran, const VueEmulateur &vue, QSize taille, QColor fondVue)
{
    QImage image(taille, QImage::Format_ARGB32_Premultiplied);
    image.fill(fondVue);
    QPainter p(&image);
    const QSizeF cell = vue.tailleCellule();
    const qreal ascendante = QFontMetricsF(vue.police()).ascent();
    const GrilleTerminal g = ecran.grille();
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const CelluleTerminal cel = ecran.cellule(r, c);
            if (cel.largeur == 0)
                continue;
            QColor encre = cel.encreDefaut ? ecran.encreParDefaut() : QColor(cel.encre);
            QColor fond = cel.fondDefaut ? fondVue : QColor(cel.fond);
            if (cel.inverse)
                std::swap(encre, fond);
            const QRectF cadre(c * cell.width(), r * cell.height(), cell.width() * cel.largeur, cell.height());
            if (!cel.fondDefaut || cel.inverse)
                p.fillRect(cadre, fond);
            QFont f = vue.police();
            f.setBold(cel.gras);
            f.setItalic(cel.italique);
            p.setFont(f);
            p.setPen(encre);
            if (!cel.texte.isEmpty() && cel.texte != QLatin1String(" "))
                p.drawText(QPointF(cadre.left(), cadre.top() + ascendante), cel.texte);
            if (cel.souligne)
                p.drawLine(QPointF(cadre.left(), cadre.top() + ascendante + 1.5),
                           QPointF(cadre.right(), cadre.top() + ascendante + 1.5));
        }
    return image;
}

// Runs of one style and ink are drawn in one go: the picture is the one each cell drawn on
// its own gives, for colours, bold, inverse, underline and a wide glyph in between.
TEST(VueEmulateur, ARowDrawnInRunsLooksLikeItsCellsDrawnOneByOne)
{
    EcranTerminal ecran(24, 4);
    ecran.alimenter("plain text here\r\n"
                    "\x1b[31mred\x1b[0m \x1b[1mbold\x1b[0m \x1b[7minv\x1b[0m \x1b[4munder\x1b[0m\r\n"
                    "\x1b[42mgreen back\x1b[0m\xe6\xbc\xa2x|{}~\r\n"
                    "\x1b[33;44mAB\x1b[32mCD\x1b[0m\x1b[?25l");
    VueEmulateur vue(&ecran);
    const QColor fond(0x10, 0x10, 0x18);
    vue.definirFond(fond);
    const QSizeF cell = vue.tailleCellule();
    const QSize taille(int(std::ceil(24 * cell.width())), int(std::ceil(4 * cell.height())));
    vue.setSize(taille);

    QImage dessinee(taille, QImage::Format_ARGB32_Premultiplied);
    dessinee.fill(Qt::transparent);
    {
        QPainter p(&dessinee);
        vue.paint(&p);
    }
    const QImage attendue = cellParCellule(ecran, vue, taille, fond);
    int differents = 0, encre = 0;
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width(); ++x) {
            const QColor a = dessinee.pixelColor(x, y), b = attendue.pixelColor(x, y);
            const int ecart = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                        std::abs(a.blue() - b.blue())});
            differents += ecart > 24 ? 1 : 0;
            encre += b != fond ? 1 : 0;
        }
    EXPECT_GT(encre, 500) << "the reference has text";
    EXPECT_LE(differents, encre / 100) << "pixels that differ from the cell-by-cell picture";
    if (differents > encre / 100) {
        dessinee.save(QStringLiteral("/tmp/vue-emulateur-dessinee.png"));
        attendue.save(QStringLiteral("/tmp/vue-emulateur-attendue.png"));
    }
}

} // namespace
