#include "canvas/CacheFonds.h"
#include "canvas/ControleurCanvas.h"
#include "canvas/DessinsFonds.h"
#include "canvas/FondsCanvas.h"
#include "canvas/PalierCanvas.h"
#include "mainwindow/OutilsVues.h"

#include "platform/UserDefaults.h"
#include "support/Attente.h"
#include "support/TaillesTextes.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

using P = PalierCanvas;

TEST(Paliers, TheTierFollowsTheScaleWithHysteresis)
{
    struct Cas {
        P depuis;
        double echelle;
        P attendu;
    };
    const Cas cas[] = {
        {P::terminal, 0.58, P::terminal},
        {P::terminal, 0.579, P::vignette},
        {P::vignette, 0.6, P::vignette},
        {P::vignette, 0.62, P::terminal},
        {P::vignette, 0.16, P::vignette},
        {P::vignette, 0.159, P::pastille},
        {P::pastille, 0.19, P::pastille},
        {P::pastille, 0.2, P::vignette},
        {P::pastille, 0.62, P::terminal},
        {P::pastille, 0.61, P::vignette},
        {P::terminal, 0.2, P::vignette},
        {P::terminal, 0.199, P::pastille},
        // Over both thresholds in one step.
        {P::terminal, 0.1, P::pastille},
        {P::pastille, 0.7, P::terminal},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(PaliersCanvas::choisir(c.echelle, c.depuis, true), c.attendu)
            << PaliersCanvas::toRaw(c.depuis).toStdString() << " at " << c.echelle;
    for (double s : {0.05, 0.3, 1.0})
        EXPECT_EQ(PaliersCanvas::choisir(s, P::pastille, false), P::terminal) << "tiers off";

    for (P p : {P::terminal, P::vignette, P::pastille})
        EXPECT_EQ(PaliersCanvas::fromRaw(PaliersCanvas::toRaw(p)), p);
    EXPECT_EQ(PaliersCanvas::fromRaw(QStringLiteral("Terminal")), std::nullopt);
}

TEST(Paliers, FaceMeasuresGrowWithTheNodeAndStayWithinTheirBounds)
{
    const auto grand = PaliersCanvas::mesuresVignette(1000);
    EXPECT_DOUBLE_EQ(grand.titre, 40);
    EXPECT_DOUBLE_EQ(grand.corps, 26);
    EXPECT_DOUBLE_EQ(grand.resume, 21);
    EXPECT_DOUBLE_EQ(grand.marge, 30);
    EXPECT_NEAR(grand.espacePile, 14.3, 1e-9);
    EXPECT_NEAR(grand.espaceRangee, 13.6, 1e-9);
    EXPECT_NEAR(grand.marque, 36, 1e-9);
    const auto petit = PaliersCanvas::mesuresVignette(100);
    EXPECT_EQ(std::tuple(petit.titre, petit.corps, petit.resume, petit.marge),
              std::tuple(17.0, 12.0, 10.0, 12.0));

    const auto pastille = PaliersCanvas::mesuresPastille({200, 100});
    EXPECT_NEAR(pastille.point, 42, 1e-9);
    EXPECT_NEAR(pastille.titre, 32, 1e-9);
    const auto minuscule = PaliersCanvas::mesuresPastille({40, 40});
    EXPECT_EQ(minuscule.point, 24);
    EXPECT_EQ(minuscule.titre, 28);
    EXPECT_EQ(PaliersCanvas::mesuresPastille({2000, 2000}).titre, 72);
}

// The faces draw their measures as they are, half points and all: a 300-wide node's title is
// 28.5, not 29.
TEST(Paliers, TheFacesDrawTheirTextsAtTheirMeasures)
{
    TypesQml::enregistrer();
    QQuickView vue;
    TypesQml::equiper(*vue.engine());
    QQmlComponent composant(vue.engine());
    composant.setData("import QtQuick\nItem { width: 700; height: 300\n"
                      "    property var signet: ({ symbole: 'terminal', accent: 'orange', titre: 'claude',\n"
                      "        detail: 'Relit le module', resume: 'tests verts', etat: 'travaille' })\n"
                      "    VignetteNoeud { signet: parent.signet; taille: Qt.size(300, 200) }\n"
                      "    PastilleNoeud { x: 320; signet: parent.signet; taille: Qt.size(330, 200) }\n}\n",
                      QUrl(QStringLiteral("qrc:/wexmoor/canvas/essai-faces.qml")));
    std::unique_ptr<QQuickItem> racine(qobject_cast<QQuickItem *>(composant.create()));
    ASSERT_TRUE(racine) << composant.errorString().toStdString();
    racine->setParentItem(vue.contentItem());
    const auto v = PaliersCanvas::mesuresVignette(300);
    const auto p = PaliersCanvas::mesuresPastille({330, 200});
    ASSERT_DOUBLE_EQ(v.titre, 28.5);
    ASSERT_DOUBLE_EQ(p.titre, 52.8);
    // The symbol is drawn in the icon font's scale, as every symbol.
    wxtest::verifierTailles(racine.get(), {{"titreVignette", v.titre},
                                           {"titrePastille", p.titre},
                                           {"symboleVignette", v.symbole * 1.25},
                                           {"badgeVignette", v.badge},
                                           {"detailVignette", v.corps},
                                           {"resumeVignette", v.resume}});
    EXPECT_EQ(wxtest::police(wxtest::trouver(racine.get(), QStringLiteral("symboleVignette"))).weight(),
              QFont::DemiBold);
}

TEST(Paliers, TheSettingIsOnUnlessStoredAsFalse)
{
    auto reglages = UserDefaults::ouvrir();
    const QString cle = QStringLiteral("palier.actif");
    reglages->remove(cle);
    EXPECT_TRUE(ReglagePalier::actif());
    EXPECT_EQ(ReglagePalier::echelleMin(), 0.08);
    reglages->setValue(cle, QStringLiteral("non"));
    EXPECT_TRUE(ReglagePalier::actif()) << "not a Boolean";
    reglages->setValue(cle, false);
    reglages->sync();
    EXPECT_FALSE(UserDefaults::ouvrir()->value(cle).toBool());
    EXPECT_FALSE(ReglagePalier::actif());
    EXPECT_EQ(ReglagePalier::echelleMin(), 0.4);
    reglages->remove(cle);
    reglages->sync();
}

TEST(FondsCanvas, StarsAreFixedAndWithinTheirArea)
{
    const auto a = FondsCanvas::etoiles({1000, 500});
    EXPECT_EQ(a, FondsCanvas::etoiles({1000, 500}));
    ASSERT_EQ(a.size(), 70);
    for (const auto &e : a) {
        EXPECT_TRUE(e.coin.x() >= 0 && e.coin.x() < 1000 && e.coin.y() >= 0 && e.coin.y() < 500);
        EXPECT_TRUE(e.diametre >= 0.3 && e.diametre <= 1.2);
        EXPECT_TRUE(e.opacite >= 0.02 && e.opacite <= 0.12);
    }
    // The published generator: the first output from seed 0 is known.
    FondsCanvas::SplitMix64 g{0};
    EXPECT_EQ(g.suivant(), 0xE220A8397B1DCDAFULL);
}

TEST(FondsCanvas, GridVignetteAndWallpaperGeometry)
{
    struct Grille {
        QPointF decalage;
        double echelle;
        double pas, x0, y0;
    };
    const Grille grilles[] = {
        {{0, 0}, 1, 26, -26, -26},
        {{-10, 40}, 1, 26, -36, -12},
        {{0, 0}, 0.5, 15.6, -15.6, -15.6},
        {{0, 0}, 2, 52, -52, -52},
    };
    for (const Grille &c : grilles) {
        const auto g = FondsCanvas::grille(c.decalage, c.echelle, {1440, 900});
        EXPECT_NEAR(g.pas, c.pas, 1e-9);
        EXPECT_NEAR(g.x0, c.x0, 1e-9);
        EXPECT_NEAR(g.y0, c.y0, 1e-9);
        // Only what shows, plus one step: the last column starts before width + step.
        EXPECT_LT(g.x0 + (g.colonnes - 1) * g.pas, 1440 + g.pas);
        EXPECT_GE(g.x0 + g.colonnes * g.pas, 1440 + g.pas);
    }
    EXPECT_LE(std::abs(FondsCanvas::grille({1e6, -1e6}, 1, {1440, 900}).colonnes -
                       FondsCanvas::grille({0, 0}, 1, {1440, 900}).colonnes),
              1)
        << "a far pan draws no more dots";

    EXPECT_EQ(FondsCanvas::rayonsVignette({1440, 900}), (FondsCanvas::RayonsVignette{225, 1080}));

    struct Fond {
        QPointF decalage;
        QPointF attendu;
    };
    for (const Fond &f : {Fond{{0, 0}, {-40, -40}}, Fond{{2000, 0}, {0, -40}}, Fond{{-2000, 0}, {-80, -40}},
                          Fond{{100, -100}, {-35, -45}}})
        EXPECT_EQ(FondsCanvas::decalageFond(f.decalage), f.attendu);

    for (const char *video : {"/a/clip.mp4", "/a/CLIP.MOV", "/a/b.m4v"})
        EXPECT_TRUE(FondsCanvas::estVideo(QUrl::fromLocalFile(QString::fromLatin1(video)))) << video;
    for (const char *image : {"/a/b.gif", "/a/b.png", "/a/mp4"})
        EXPECT_FALSE(FondsCanvas::estVideo(QUrl::fromLocalFile(QString::fromLatin1(image)))) << image;

    QTemporaryDir d;
    EXPECT_EQ(FondsCanvas::affiche(d.filePath(QStringLiteral("clip.mp4"))), std::nullopt);
    QImage(4, 4, QImage::Format_RGB32).save(d.filePath(QStringLiteral("clip.jpg")));
    EXPECT_EQ(FondsCanvas::affiche(d.filePath(QStringLiteral("clip.mp4"))),
              d.filePath(QStringLiteral("clip.jpg")));
}

// The GPU draws the vignette and the grid from their shading rule and one cell; the software
// renderer paints them. Both must give the same picture.
TEST(FondsCanvas, TheDrawnVignetteAndGridMatchThePaintedOnes)
{
    const QSizeF zone(1440, 900);
    const FondsCanvas::RayonsVignette r = FondsCanvas::rayonsVignette(zone);
    const QImage peinte = VignetteFond::peindre(zone, 1);
    const QPointF c(720, 450);
    // Along the ray to the top-left corner: clear to the middle of the two radii, then darker.
    const QPointF versLeCoin = -c / std::hypot(c.x(), c.y());
    const double milieu = (r.debut + r.fin) / 2;
    EXPECT_EQ(VignetteFond::opaciteA(milieu - 1, r.debut, r.fin), 0);
    EXPECT_NEAR(VignetteFond::opaciteA(r.fin, r.debut, r.fin), FondsCanvas::opaciteVignette, 1e-12);
    EXPECT_NEAR(VignetteFond::opaciteA(r.fin + 500, r.debut, r.fin), FondsCanvas::opaciteVignette, 1e-12);
    for (const double d : {0.0, milieu - 5, 700.0, 760.0, 845.0}) {
        const QPoint p = (c + versLeCoin * d).toPoint();
        EXPECT_NEAR(peinte.pixelColor(p).alphaF(), VignetteFond::opaciteA(d, r.debut, r.fin), 0.02) << d;
    }
    EXPECT_GT(VignetteFond::opaciteA(845, r.debut, r.fin), 0.2);

    // One cell of spacing 26 drawn over 26 texels, tiled from x0, puts its dot where the
    // painted grid has it.
    const QPointF decalage(7, -3);
    const FondsCanvas::Grille g = FondsCanvas::grille(decalage, 1, zone);
    const QImage cellule = GrillePoints::cellule(g.pas, 26, Qt::white);
    const QImage points = GrillePoints::peindre(decalage, 1, zone, Qt::white, 1);
    // Texture coordinates count cells: x ↦ (x − x0) / pas + 0.5.
    const auto carreau = [](double x, const FondsCanvas::Grille &g, double origine) {
        const double c = (x - origine) / g.pas + 0.5;
        return c - std::floor(c);
    };
    for (const QPoint p : {QPoint(300, 200), QPoint(301, 201), QPoint(313, 213), QPoint(20, 880)}) {
        const QPoint texel(int(carreau(p.x() + 0.5, g, g.x0) * 26), int(carreau(p.y() + 0.5, g, g.y0) * 26));
        EXPECT_NEAR(cellule.pixelColor(texel).alphaF(), points.pixelColor(p).alphaF(), 0.02)
            << p.x() << "," << p.y();
    }

    // Each row of dots is a band tiled with the middle of that cell: every pixel the painted
    // grid lights lies in a band that reads the cell where the tiling reads it.
    struct Cas {
        QPointF decalage;
        double echelle;
    };
    for (const Cas &cas : {Cas{{7, -3}, 1}, Cas{{-1234.6, 517.3}, 0.1}, Cas{{40.25, 9.5}, 1.7}}) {
        const FondsCanvas::Grille g = FondsCanvas::grille(cas.decalage, cas.echelle, zone);
        const QImage points = GrillePoints::peindre(cas.decalage, cas.echelle, zone, Qt::white, 1);
        const QList<GrillePoints::Bande> bandes = GrillePoints::bandes(cas.decalage, cas.echelle, zone);
        EXPECT_EQ(bandes.size(), g.rangees);
        int allumes = 0;
        for (int y = 0; y < points.height(); ++y)
            for (int x = 0; x < points.width(); ++x) {
                if (points.pixelColor(x, y).alpha() == 0)
                    continue;
                ++allumes;
                const QPointF centre(x + 0.5, y + 0.5);
                const auto b = std::find_if(bandes.begin(), bandes.end(), [&](const GrillePoints::Bande &b) {
                    return b.rect.contains(centre);
                });
                ASSERT_NE(b, bandes.end()) << "no band over " << x << "," << y << " at scale " << cas.echelle;
                const double u =
                    b->texture.left() + (centre.x() - b->rect.left()) / b->rect.width() * b->texture.width();
                const double v =
                    b->texture.top() + (centre.y() - b->rect.top()) / b->rect.height() * b->texture.height();
                ASSERT_GT(v, 0);
                ASSERT_LT(v, 1) << "a band reads one row of cells";
                EXPECT_NEAR(u - std::floor(u), carreau(centre.x(), g, g.x0), 1e-6) << x << "," << y;
                EXPECT_NEAR(v, carreau(centre.y(), g, g.y0), 1e-6) << x << "," << y;
            }
        EXPECT_GT(allumes, g.colonnes * g.rangees / 2);
    }
}

// The bands are as thin as the dots allow: a pixel they leave out is one that the cell,
// tiled over the whole view and read with linear filtering as the window reads it, would
// leave dark anyway; and at full size the bands cover a seventh of the view at most.
TEST(FondsCanvas, TheGridsBandsLeaveOutOnlyPixelsTheDotsDoNotReach)
{
    const QSizeF zone(1440, 900);
    struct Cas {
        QPointF decalage;
        double echelle;
        qreal dpr;
    };
    for (const Cas &cas : {Cas{{7, -3}, 1, 1}, Cas{{-1234.6, 517.3}, 0.1, 1}, Cas{{40.25, 9.5}, 1.7, 1},
                           Cas{{3.5, 11.25}, 1, 2}, Cas{{-8.75, 2.4}, 1.3, 1.5}}) {
        const FondsCanvas::Grille g = FondsCanvas::grille(cas.decalage, cas.echelle, zone);
        const int cote = std::max(2, int(std::ceil(g.pas * cas.dpr)));
        const QImage cellule = GrillePoints::cellule(g.pas, cote, Qt::white);
        const QList<GrillePoints::Bande> bandes = GrillePoints::bandes(cas.decalage, cas.echelle, zone);
        // The tiled cell's alpha at a point, bilinear between texel centres, repeating both ways.
        const auto lu = [&](double x, double y) {
            const auto axe = [&](double p, double origine) {
                const double c = (p - origine) / g.pas + 0.5;
                return (c - std::floor(c)) * cote - 0.5;
            };
            const double sx = axe(x, g.x0), sy = axe(y, g.y0);
            const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            const double fx = sx - ix, fy = sy - iy;
            const auto texel = [&](int i, int j) {
                return cellule.pixelColor(((i % cote) + cote) % cote, ((j % cote) + cote) % cote).alphaF();
            };
            return (1 - fx) * (1 - fy) * texel(ix, iy) + fx * (1 - fy) * texel(ix + 1, iy) +
                   (1 - fx) * fy * texel(ix, iy + 1) + fx * fy * texel(ix + 1, iy + 1);
        };
        double couverte = 0;
        for (const GrillePoints::Bande &b : bandes)
            couverte += b.rect.height();
        if (cas.echelle >= 1) {
            EXPECT_LT(couverte, 0.15 * zone.height()) << "scale " << cas.echelle;
        }
        // The pattern repeats across: a cell's width of device pixels, every row of the view.
        const int colonnes = int(std::ceil(g.pas * cas.dpr)) + 1;
        for (int yd = 0; yd < int(zone.height() * cas.dpr); ++yd) {
            const double y = (yd + 0.5) / cas.dpr;
            if (std::any_of(bandes.begin(), bandes.end(), [&](const GrillePoints::Bande &b) {
                    return y >= b.rect.top() && y < b.rect.bottom();
                }))
                continue;
            for (int xd = 0; xd < colonnes; ++xd)
                ASSERT_LT(lu((xd + 0.5) / cas.dpr, y), 0.5 / 255)
                    << "a lit pixel outside the bands at " << xd << "," << yd << ", scale " << cas.echelle
                    << ", ratio " << cas.dpr;
        }
    }
}

TEST(FondsCanvas, LayersFollowZenAndTheWallpaper)
{
    using CouchesCanvas::etat;
    EXPECT_FALSE(etat(1, true, false).fondVisible);
    EXPECT_FALSE(etat(0.9995, true, false).fondVisible);
    EXPECT_FALSE(etat(0.9995, true, false).vignetteVisible);
    const auto presque = etat(0.99, true, false);
    EXPECT_TRUE(presque.fondVisible);
    EXPECT_NEAR(presque.opaciteFond, 0.01, 1e-9);
    EXPECT_NEAR(presque.opaciteVignette, 0.003, 1e-9);
    EXPECT_NEAR(etat(0.99, false, false).opaciteVignette, 0.01, 1e-9);
    EXPECT_FALSE(etat(0, false, false).fondVisible) << "no wallpaper";
    EXPECT_EQ(etat(0, false, false).opaciteGrille, 1);
    EXPECT_EQ(etat(0.7, false, false).opaciteGrille, 1);
    EXPECT_EQ(etat(0, true, false).opaciteGrille, 0.25);
    EXPECT_EQ(etat(1, true, false).opaciteGrille, 1);
    EXPECT_NEAR(etat(0.5, false, false).echelleZen, 0.985, 1e-12);
    EXPECT_EQ(etat(0.5, false, true).echelleZen, 1) << "reduce motion";
    EXPECT_TRUE(etat(0.99, false, false).etoilesVisibles);
    EXPECT_FALSE(etat(0.996, false, false).etoilesVisibles);
}

// Six images fit; the seventh evicts the least recently used. Reads run off the GUI thread,
// and a file that cannot be read is not kept.
TEST(CacheFonds, KeepsSixImagesLeastRecentlyUsedFirstOut)
{
    std::mutex verrou;
    QStringList lus;
    Qt::HANDLE filGui = QThread::currentThreadId();
    bool horsDuFilGui = true;
    CacheFonds cache([&](const QString &chemin) -> std::optional<QImage> {
        std::lock_guard garde(verrou);
        lus.append(chemin);
        horsDuFilGui = horsDuFilGui && QThread::currentThreadId() != filGui;
        if (chemin.startsWith(u'!'))
            return std::nullopt;
        QImage i(2, 2, QImage::Format_RGB32);
        i.fill(Qt::red);
        return i;
    });
    const auto charger = [&](const QString &chemin) {
        std::optional<bool> resultat;
        cache.image(chemin, [&](std::optional<QImage> image) { resultat = image.has_value(); });
        EXPECT_TRUE(wxtest::attendre([&] { return resultat.has_value(); }));
        return resultat.value_or(false);
    };
    for (const char *c : {"a", "b", "c", "d", "e", "f"})
        EXPECT_TRUE(charger(QString::fromLatin1(c)));
    EXPECT_TRUE(charger(QStringLiteral("a"))) << "from the cache";
    EXPECT_TRUE(charger(QStringLiteral("g")));
    EXPECT_EQ(cache.ordre(), (QStringList{"c", "d", "e", "f", "a", "g"}));
    EXPECT_FALSE(cache.enCache(QStringLiteral("b")).has_value());
    EXPECT_TRUE(cache.enCache(QStringLiteral("a")).has_value());

    EXPECT_FALSE(charger(QStringLiteral("!x")));
    EXPECT_FALSE(charger(QStringLiteral("!x")));
    std::lock_guard garde(verrou);
    EXPECT_EQ(lus.count(QStringLiteral("a")), 1);
    EXPECT_EQ(lus.count(QStringLiteral("!x")), 2) << "a failure is read again";
    EXPECT_EQ(cache.ordre().size(), 6);
    EXPECT_TRUE(horsDuFilGui);
}

} // namespace

namespace {

// The video wallpaper's trace: a 16:9 video over a 1440 × 900 layer covers it, cropped left and
// right; numbers keep a decimal, whole or not; an unknown video size leaves an empty rectangle.
TEST(FondsCanvas, TheVideoTraceSaysWhereTheVideoLies)
{
    EXPECT_EQ(FondsCanvas::rectVideoRempli(QSizeF(1920, 1080), QSizeF(1440, 900)), QRectF(-80, 0, 1600, 900));
    EXPECT_EQ(FondsCanvas::rectVideoRempli(QSizeF(160, 160), QSizeF(1440, 900)), QRectF(0, -270, 1440, 1440));
    EXPECT_EQ(FondsCanvas::rectVideoRempli(QSizeF(), QSizeF(1440, 900)), QRectF());
    EXPECT_EQ(
        FondsCanvas::ligneTraceFond(QSizeF(1440, 900), QSizeF(1440, 900), QRectF(-80, 0, 1600, 900), 2,
                                    QSizeF(160, 90)),
        QStringLiteral(
            "[FOND] bounds=(1440.0, 900.0) calque=(1440.0, 900.0) videoRect=(-80.0, 0.0, 1600.0, 900.0) "
            "echelle=2.0 affiche=(160.0, 90.0)"));
    EXPECT_EQ(
        FondsCanvas::ligneTraceFond(QSizeF(100.5, 50), QSizeF(100.5, 50), QRectF(), 1.25, QSizeF(0, 0)),
        QStringLiteral("[FOND] bounds=(100.5, 50.0) calque=(100.5, 50.0) videoRect=(0.0, 0.0, 0.0, 0.0) "
                       "echelle=1.25 affiche=(0.0, 0.0)"));
}

} // namespace
