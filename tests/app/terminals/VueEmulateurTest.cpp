#include "terminals/VueEmulateur.h"
#include "shell/Cadence.h"
#include "shell/ChronoPerf.h"
#include "terminals/EcranTerminal.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include "support/Attente.h"

#include <gtest/gtest.h>

namespace {

// Twenty coloured lines scrolled through a 30 × 14 screen, the cursor after the last word.
void remplirEnCouleurs(EcranTerminal &ecran)
{
    for (int i = 0; i < 20; ++i)
        ecran.alimenter(
            QStringLiteral("ligne %1 \x1b[3%2mcouleur\x1b[0m fin\r\n").arg(i).arg(1 + i % 6).toUtf8());
    ecran.alimenter("derniere");
}

// A 30 × 14 view of `ecran` on a background of its own, in an item that zooms it from its
// top-left corner, in a window `fois` its size whose magenta shows wherever the view draws nothing.
struct VueZoomee {
    VueZoomee(EcranTerminal &ecran, int fois) : vue(&ecran)
    {
        vue.horloge = [this] { return t; };
        vue.definirFond(fond);
        const QSizeF cell = vue.tailleCellule();
        taille = QSize(int(std::ceil(30 * cell.width())), int(std::ceil(14 * cell.height())));
        fenetre.setColor(Qt::magenta);
        fenetre.resize(taille * fois);
        zoom.setParentItem(fenetre.contentItem());
        zoom.setTransformOrigin(QQuickItem::TopLeft);
        vue.setParentItem(&zoom);
        vue.setSize(taille);
    }
    bool montrer()
    {
        fenetre.show();
        return QTest::qWaitForWindowExposed(&fenetre) &&
               fenetre.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    }
    // Destroyed in turn from the last: the view first, then what holds it.
    QQuickWindow fenetre;
    QQuickItem zoom;
    VueEmulateur vue;
    QColor fond{0x10, 0x10, 0x18};
    QSize taille;
    std::uint64_t t = 1'000'000'000;
};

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
            const QRectF cadre(c * cell.width(), r * cell.height(), cell.width() * cel.largeur,
                               cell.height());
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

// gemini writes its answers in white, for the dark screens it expects. On a light theme's
// terminal they are drawn dark enough to read; on a dark theme's, white as the program asked.
TEST(VueEmulateur, WhiteWordsReadOnALightTerminalAndStayWhiteOnADarkOne)
{
    struct Cas {
        QColor encre, fond;
        bool clair;
    };
    for (const Cas &c : {Cas{QColor("#575279"), QColor("#FAF4ED"), true},
                         Cas{QColor("#C0CAF5"), QColor("#16161E"), false}}) {
        EcranTerminal ecran(20, 2);
        ecran.definirCouleurs(c.encre, c.fond, {});
        ecran.alimenter("\x1b[38;2;255;255;255mWWWWWWWW\x1b[0m");
        VueEmulateur vue(&ecran);
        vue.definirFond(c.fond);
        const QSizeF cell = vue.tailleCellule();
        const QSize taille(int(std::ceil(20 * cell.width())), int(std::ceil(2 * cell.height())));
        vue.setSize(taille);
        QImage image(taille, QImage::Format_ARGB32_Premultiplied);
        image.fill(c.fond);
        {
            QPainter p(&image);
            vue.paint(&p);
        }
        // The ink the glyphs end on: the pixel of the first row farthest from the background.
        int plusSombre = 255, plusClair = 0;
        for (int y = 0; y < int(cell.height()); ++y)
            for (int x = 0; x < int(8 * cell.width()); ++x) {
                plusSombre = std::min(plusSombre, qGray(image.pixel(x, y)));
                plusClair = std::max(plusClair, qGray(image.pixel(x, y)));
            }
        if (c.clair)
            EXPECT_LT(plusSombre, 130) << "white words fade into the cream";
        else
            EXPECT_GT(plusClair, 240) << "a dark theme draws the program's white as it is";
    }
}

// Pixels that differ clearly between two pictures, and the ink (not the background) of the second.
std::pair<int, int> ecarts(const QImage &a, const QImage &b, QColor fond)
{
    int differents = 0, encre = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QColor pa = a.pixelColor(x, y), pb = b.pixelColor(x, y);
            differents += std::max({std::abs(pa.red() - pb.red()), std::abs(pa.green() - pb.green()),
                                    std::abs(pa.blue() - pb.blue())}) > 24;
            encre += pb.rgb() != fond.rgb();
        }
    return {differents, encre};
}

// The window gets the screen in bands of rows that are painted again only when they change,
// or in one piece when most bands changed, and still in one piece for a short while after
// (a redraw that arrives in pieces): after a change to one row, a cursor that moved to another
// band, a full redraw or a scroll, and on each switch between the two, the window still shows
// what painting the whole view at once gives (no stale, blank or shifted band).
TEST(VueEmulateur, TheWindowShowsTheWholeScreenAfterEachChange)
{
    EcranTerminal ecran(30, 14);
    remplirEnCouleurs(ecran);
    VueEmulateur vue(&ecran);
    std::uint64_t t = 1'000'000'000;
    vue.horloge = [&] { return t; };
    const auto apresTenue = [&] { t += std::uint64_t(VueEmulateur::tenueEntiereMs + 1) * 1'000'000; };
    // Each change comes after a pause, as a command's output does: it is drawn at once.
    const auto sortie = [&](const QByteArray &octets) {
        t += std::uint64_t(vue.ticsParSortie() * Cadence::periodeMs) * 1'000'000;
        ecran.alimenter(octets);
    };
    const QColor fond(0x10, 0x10, 0x18);
    vue.definirFond(fond);
    const QSizeF cell = vue.tailleCellule();
    // A few pixels under the last row: the last band covers them too.
    const QSize taille(int(std::ceil(30 * cell.width())), int(std::ceil(14 * cell.height())) + 5);
    QQuickWindow fenetre;
    fenetre.setColor(Qt::magenta);
    fenetre.resize(taille);
    vue.setParentItem(fenetre.contentItem());
    vue.setSize(taille);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    ASSERT_GT(14, 2 * VueEmulateur::rangeesParBande) << "the screen spans three bands";

    const auto comparer = [&](const char *etape) {
        const QImage vu = fenetre.grabWindow().convertToFormat(QImage::Format_RGB32);
        QImage attendu(taille, QImage::Format_RGB32);
        attendu.fill(Qt::magenta);
        {
            QPainter p(&attendu);
            vue.paint(&p);
        }
        const auto [differents, encre] = ecarts(vu, attendu, fond);
        EXPECT_GT(encre, 400) << etape << ": the screen has text";
        EXPECT_LE(differents, encre / 100) << etape << ": pixels that differ from the view painted at once";
        if (differents > encre / 100) {
            vu.save(QStringLiteral("/tmp/vue-emulateur-fenetre.png"));
            attendu.save(QStringLiteral("/tmp/vue-emulateur-peinte.png"));
        }
    };
    comparer("first frame");
    EXPECT_TRUE(vue.dUnBloc()) << "nothing was shown: the whole view goes up in one piece";
    apresTenue();
    // Rows rewritten with the cursor put back where it was (ESC 7 / ESC 8), so only their
    // bands change. Row 9, in the second band:
    sortie("\x1b"
           "7\x1b[9;1H\x1b[2K\x1b[1;32mNEUF NEUF NEUF NEUF NEUF\x1b[0m\x1b"
           "8");
    comparer("one row changed, leaving the single piece");
    EXPECT_FALSE(vue.dUnBloc()) << "one band of three goes up alone";
    sortie("\x1b"
           "7\x1b[2;5H\x1b[7mXX\x1b[0m\x1b"
           "8");
    comparer("a row of the first band changed");
    EXPECT_FALSE(vue.dUnBloc());
    // Two bands of three, the last one (the cursor's) still: most of the screen.
    sortie("\x1b"
           "7\x1b[3;1H\x1b[2KTROIS\x1b[8;1H\x1b[2KHUIT\x1b"
           "8");
    comparer("two bands of three changed");
    EXPECT_TRUE(vue.dUnBloc()) << "most bands changed: one piece";
    // A full-screen redraw, as a TUI does: every band changed.
    QByteArray plein = "\x1b[H\x1b[2J";
    for (int r = 0; r < 14; ++r)
        plein += QStringLiteral("\x1b[%1;1H\x1b[3%2mplein %1 plein plein").arg(r + 1).arg(1 + r % 6).toUtf8();
    sortie(plein + "\x1b[0m");
    comparer("every row redrawn");
    EXPECT_TRUE(vue.dUnBloc()) << "a full redraw goes up in one piece";
    // Right after it, a redraw that reaches the view in pieces keeps it in one.
    sortie("\x1b"
           "7\x1b[5;1H\x1b[2Kcinq\x1b"
           "8");
    comparer("one row changed just after the full redraw");
    EXPECT_TRUE(vue.dUnBloc()) << "redraws still coming: one piece";
    apresTenue();
    sortie("\x1b[14;1H\x1b[2Kbas");
    comparer("then one row of the last band");
    EXPECT_FALSE(vue.dUnBloc());
    sortie("\x1b"
           "7\x1b[2;1H\x1b[2Kdeux\x1b"
           "8");
    comparer("then a row of the first band");
    vue.defiler(3);
    comparer("scrolled back three lines");
    vue.defiler(-3);
    comparer("back to the live screen");
    // Grown by a band's height: the new band joins the tree already on screen.
    const QSize haute(taille.width(),
                      taille.height() + int(std::ceil(VueEmulateur::rangeesParBande * cell.height())));
    fenetre.resize(haute);
    vue.setSize(haute);
    sortie("\x1b[1;1HPLUS HAUT");
    const QImage vu = fenetre.grabWindow();
    ASSERT_EQ(vu.size(), haute);
    EXPECT_EQ(vu.pixelColor(2, haute.height() - 3), fond) << "the new band is drawn: the view's background";
}

// Under the software renderer a view shown smaller than its size (a card on a zoomed-out
// canvas) is painted at the size it shows: the window shows what painting the view straight at
// that scale gives, not a full-size picture shrunk. A zoom that settles elsewhere paints it
// again at the new scale, and a row changed afterwards is painted at that scale too (no band
// left at the old one).
TEST(VueEmulateur, ShownSmallerItIsPaintedAtTheSizeItShows)
{
    EcranTerminal ecran(30, 14);
    remplirEnCouleurs(ecran);
    VueZoomee z(ecran, 1);
    auto &[fenetre, zoom, vue, fond, taille, t] = z;
    zoom.setScale(0.5);
    ASSERT_TRUE(z.montrer());

    const auto comparer = [&](const char *etape, qreal echelle) {
        const QImage vu = fenetre.grabWindow().convertToFormat(QImage::Format_RGB32);
        QImage attendu(taille, QImage::Format_RGB32);
        attendu.fill(Qt::magenta);
        {
            QPainter p(&attendu);
            p.scale(echelle, echelle);
            vue.paint(&p);
        }
        // Only the part the view covers: the rest is the window's own colour on both.
        const QRect couvert(0, 0, int(taille.width() * echelle), int(taille.height() * echelle));
        const auto [differents, encre] = ecarts(vu.copy(couvert), attendu.copy(couvert), fond);
        EXPECT_GT(encre, 200) << etape << ": the screen has text";
        EXPECT_LE(differents, encre / 50)
            << etape << ": pixels that differ from the view painted at that scale";
        if (differents > encre / 50) {
            vu.save(QStringLiteral("/tmp/vue-emulateur-reduite.png"));
            attendu.save(QStringLiteral("/tmp/vue-emulateur-reduite-peinte.png"));
        }
    };
    EXPECT_DOUBLE_EQ(vue.echellePeinte(), 0.5);
    comparer("shown at half its size", 0.5);

    zoom.setScale(0.75);
    ASSERT_TRUE(wxtest::attendre([&] { return std::abs(vue.echellePeinte() - 0.75) < 1e-6; }))
        << "the zoom settled at 0.75; painted at " << vue.echellePeinte();
    comparer("the zoom settled at three quarters", 0.75);
    t += std::uint64_t(Cadence::periodeMs) * 1'000'000;
    ecran.alimenter("\x1b"
                    "7\x1b[9;1H\x1b[2K\x1b[1;32mNEUF NEUF NEUF NEUF NEUF\x1b[0m\x1b"
                    "8");
    comparer("then one row changed", 0.75);
}

// At whatever scale a zoom settles, each band is painted to its last pixel row: a band whose
// height falls a fraction of a pixel short of its picture's left that row as the memory held
// it, a dark seam across the card (or what an earlier picture left there).
TEST(VueEmulateur, AtEveryScaleAZoomSettlesAtEachBandIsPaintedWhole)
{
    EcranTerminal ecran(30, 14);
    ecran.alimenter("ab\r\ncd");
    VueZoomee z(ecran, 2);
    auto &[fenetre, zoom, vue, fond, taille, t] = z;
    ASSERT_TRUE(z.montrer());
    for (const qreal echelle :
         {0.41, 0.53, 0.67, 0.71, 0.83, 0.97, 1.13, 1.27, 1.39, 1.51, 1.63, 1.77, 1.93}) {
        zoom.setScale(echelle);
        ASSERT_TRUE(wxtest::attendre([&] { return std::abs(vue.echellePeinte() - echelle) < 1e-6; }))
            << "the zoom settled at " << echelle << "; painted at " << vue.echellePeinte();
        const QImage vu = fenetre.grabWindow().convertToFormat(QImage::Format_RGB32);
        // Down a column of blank cells, right of the text, off the view's own edges.
        const int x = int(taille.width() * echelle) - 3;
        QStringList autres;
        for (int y = 1; y < int(taille.height() * echelle) - 2; ++y) {
            const QRgb p = vu.pixel(x, y);
            if (std::abs(qRed(p) - fond.red()) > 2 || std::abs(qGreen(p) - fond.green()) > 2 ||
                std::abs(qBlue(p) - fond.blue()) > 2)
                autres << QStringLiteral("y %1: %2").arg(y).arg(QColor(p).name());
        }
        EXPECT_TRUE(autres.isEmpty())
            << "at " << echelle
            << ", rows that are not the background: " << autres.join(QStringLiteral(", ")).toStdString();
    }
}

// Drawn between two pixels, a view in one piece blends each band with its own edge rows as
// its own texture does: going from one piece to bands leaves the unchanged rows as they were.
TEST(VueEmulateur, BetweenPixelsItLooksTheSameInOnePieceOrInBands)
{
    EcranTerminal ecran(30, 14);
    // Every row on a background of its own, so that a band's edge shows what it blends with.
    QByteArray lignes;
    for (int r = 0; r < 14; ++r)
        lignes += QStringLiteral("\x1b[%1;1H\x1b[48;5;%2m%3")
                      .arg(r + 1)
                      .arg(17 + 13 * r)
                      .arg(QString(30, u'#'))
                      .toUtf8();
    ecran.alimenter(lignes + "\x1b[0m\x1b[1;1H");
    VueEmulateur vue(&ecran);
    std::uint64_t t = 1'000'000'000;
    vue.horloge = [&] { return t; };
    const QSizeF cell = vue.tailleCellule();
    const QSize taille(int(std::ceil(30 * cell.width())), int(std::ceil(14 * cell.height())));
    QQuickWindow fenetre;
    fenetre.resize(taille.width(), taille.height() + 2);
    vue.setParentItem(fenetre.contentItem());
    vue.setSize(taille);
    vue.setY(0.5);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    const QImage entiere = fenetre.grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(vue.dUnBloc());
    t += std::uint64_t(VueEmulateur::tenueEntiereMs + 1) * 1'000'000;
    // Row 9, inside the second band, with the cursor put back.
    ecran.alimenter("\x1b"
                    "7\x1b[9;3H\x1b[48;5;196mXX\x1b[0m\x1b"
                    "8");
    const QImage bandes = fenetre.grabWindow().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(vue.dUnBloc());
    int ecartMax = 0;
    for (int y = 0; y < entiere.height(); ++y) {
        if (y >= int(8 * cell.height()) - 1 && y <= int(9 * cell.height()) + 2)
            continue; // the changed row
        for (int x = 0; x < entiere.width(); ++x) {
            const QRgb a = entiere.pixel(x, y), b = bandes.pixel(x, y);
            ecartMax = std::max({ecartMax, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
        }
    }
    EXPECT_LE(ecartMax, 1) << "unchanged rows, in one piece then in bands";
    if (ecartMax > 1) {
        entiere.save(QStringLiteral("/tmp/vue-emulateur-entiere.png"));
        bandes.save(QStringLiteral("/tmp/vue-emulateur-bandes.png"));
    }
}

// Output is drawn at once after a pause or as the echo of a key, and otherwise waits for the
// shared clock's tick of its pace, which draws it; a view hidden or carried off the window asks for
// no frame while output pours in, and shows the screen as it is once it can be seen again.
TEST(VueEmulateur, OutputWaitsForTheClockUnlessItFollowsAPauseOrAKey)
{
    EcranTerminal ecran(30, 8);
    VueEmulateur vue(&ecran);
    std::uint64_t t = 1'000'000'000;
    vue.horloge = [&] { return t; };
    // Where the CPU draws, output pours in at its own pace.
    const int pasSortieMs = VueEmulateur::ticsSortieLogiciel * Cadence::periodeMs;
    const std::uint64_t periode = std::uint64_t(pasSortieMs) * 1'000'000;
    const QSizeF cell = vue.tailleCellule();
    const QSize taille(int(std::ceil(30 * cell.width())), int(std::ceil(8 * cell.height())));
    QQuickWindow fenetre;
    fenetre.resize(taille);
    vue.setParentItem(fenetre.contentItem());
    vue.setSize(taille);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    ASSERT_EQ(fenetre.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
    int images = 0;
    QObject::connect(&fenetre, &QQuickWindow::frameSwapped, &fenetre, [&] { ++images; });
    const auto montre = [&](const QString &texte) {
        fenetre.grabWindow();
        return vue.sortieEnAttente() ? false : ecran.texteLigne(0).contains(texte);
    };

    struct Cas {
        const char *nom;
        std::uint64_t apres; // since the output before
        bool frappe;         // a key typed into the view just before
        bool aussitot;
    };
    for (const Cas &c :
         {Cas{"after a pause", periode, false, true}, Cas{"in a flood", periode / 8, false, false},
          Cas{"still in the flood", periode / 8, false, false},
          Cas{"the echo of a key", periode / 8, true, true},
          Cas{"after a pause again", 3 * periode, false, true}}) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(wxtest::attendre([&] { return !vue.sortieEnAttente(); }));
        t += c.apres;
        if (c.frappe)
            vue.noterFrappe();
        const QString texte = QString::fromLatin1(c.nom).toUpper();
        ecran.alimenter(("\x1b[1;1H\x1b[2K" + texte).toUtf8());
        EXPECT_EQ(!vue.sortieEnAttente(), c.aussitot);
        // Drawn at the tick, without anything else asking for a frame.
        const int avant = images;
        EXPECT_TRUE(wxtest::attendre([&] { return !vue.sortieEnAttente() && images > avant; }, 1000));
        EXPECT_TRUE(montre(texte));
    }

    {
        // A flood of output: frames at the output's pace, not at every tick of the clock; a key
        // typed amid it has its echo drawn at once, before the output waiting for the tick.
        SCOPED_TRACE("a long flood");
        ASSERT_TRUE(wxtest::attendre([&] { return !vue.sortieEnAttente(); }));
        const int avant = images;
        const std::uint64_t debut = ChronoPerf::maintenant();
        const auto flot = [&](int i) {
            t += periode / 16;
            ecran.alimenter(QStringLiteral("\x1b[1;1H\x1b[2Kflux %1").arg(i).toUtf8());
        };
        int i = 0;
        for (; ChronoPerf::maintenant() - debut < 40 * std::uint64_t(Cadence::periodeMs) * 1'000'000; ++i) {
            flot(i);
            QTest::qWait(4);
        }
        const double duree = double(ChronoPerf::maintenant() - debut) / 1e6;
        EXPECT_LE(images - avant, int(duree / pasSortieMs) + 3) << "over " << duree << " ms";
        flot(++i);
        ASSERT_TRUE(vue.sortieEnAttente());
        vue.noterFrappe();
        flot(++i);
        EXPECT_FALSE(vue.sortieEnAttente()) << "the echo of a key, amid the flood";
    }

    for (const bool cachee : {true, false}) {
        SCOPED_TRACE(cachee ? "hidden" : "off the window");
        ASSERT_TRUE(wxtest::attendre([&] { return !vue.sortieEnAttente(); }));
        if (cachee)
            vue.setVisible(false);
        else
            vue.setX(3 * taille.width());
        QTest::qWait(50);
        const int avant = images;
        for (int i = 0; i < 20; ++i) {
            t += periode / 4;
            ecran.alimenter(QStringLiteral("\x1b[1;1H\x1b[2Kflot %1").arg(i).toUtf8());
            QTest::qWait(5);
        }
        QTest::qWait(4 * Cadence::periodeMs);
        EXPECT_EQ(images, avant) << "no frame for a view that cannot be seen";
        EXPECT_TRUE(vue.sortieEnAttente());
        if (cachee)
            vue.setVisible(true);
        else
            vue.setX(0);
        EXPECT_TRUE(wxtest::attendre([&] { return !vue.sortieEnAttente(); }, 1000))
            << "shown again, it draws";
        EXPECT_TRUE(montre(QStringLiteral("flot 19")));
    }
}

} // namespace
