#include "app/state/EtatDeTest.h"

#include "console/HaloBord.h"
#include "console/MasquesBord.h"
#include "scenes/LayoutStore.h"
#include "voice/FXVocalBus.h"

#include <QPainter>

namespace {

int alpha(const QImage &img, int x, int y) { return qAlpha(img.pixel(x, y)); }

TEST(MasquesBord, TheEdgeBandFadesOverFiftySixPixelsAndTheSpotIsASoftDisc)
{
    const QImage &bord = MasquesBord::bord();
    ASSERT_EQ(bord.size(), QSize(128, 128));
    EXPECT_EQ(alpha(bord, 0, 64), 255);
    EXPECT_EQ(alpha(bord, 127, 64), 255);
    EXPECT_EQ(alpha(bord, 64, 56), 0);
    EXPECT_EQ(alpha(bord, 64, 64), 0);
    const int milieu = alpha(bord, 28, 64);
    EXPECT_GT(milieu, 0);
    EXPECT_LT(milieu, 255);
    EXPECT_EQ(qRed(bord.pixel(10, 64)), alpha(bord, 10, 64)); // white, premultiplied

    const QImage &lobe = MasquesBord::lobe();
    ASSERT_EQ(lobe.size(), QSize(192, 192));
    EXPECT_EQ(alpha(lobe, 95, 95), 229);
    EXPECT_EQ(alpha(lobe, 96, 96), 229);
    EXPECT_EQ(alpha(lobe, 0, 0), 0);
    EXPECT_EQ(alpha(lobe, 0, 95), 0);
}

TEST(HaloBord, ABandAlongEveryEdgeOrAZenHairline)
{
    HaloBord halo;
    halo.setSize(QSizeF(400, 300));
    halo.setCouleur(QColor(255, 128, 0));
    const auto peindre = [&] {
        QImage img(400, 300, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        halo.paint(&p);
        return img;
    };
    const QImage bande = peindre();
    for (const QPoint bordure : {QPoint(0, 150), QPoint(399, 150), QPoint(200, 0), QPoint(200, 299)})
        EXPECT_GT(alpha(bande, bordure.x(), bordure.y()), 240) << bordure.x() << "," << bordure.y();
    EXPECT_EQ(alpha(bande, 200, 150), 0);
    EXPECT_EQ(alpha(bande, 200, 70), 0); // deeper than the band
    EXPECT_GT(alpha(bande, 200, 20), 0);

    halo.setZen(true);
    const QImage zen = peindre();
    EXPECT_NEAR(alpha(zen, 0, 150), 140, 2); // 0.55 of full
    EXPECT_EQ(alpha(zen, 1, 150), 0);
    EXPECT_EQ(alpha(zen, 20, 150), 0);
}

class BordVocal : public wxtest::EtatDeTest {};

TEST_F(BordVocal, TheSpotSitsOnTheEdgeNearestTheAddressedWindowOnlyWhileListening)
{
    AppState &app = construire();
    app.geo().setPositions({{QStringLiteral("fen.a"), QPointF(100, 50)}});
    FXVocalBus &fx = app.fxVocal();
    fx.setCiblePartielle(QStringLiteral("fen.a"));
    EXPECT_EQ(HaloBord::ancreEcran(app), std::nullopt); // at rest
    fx.setEtatBord(FXVocalBus::EtatBord::ecoute);
    const QPointF attendu = QPointF(100, 50) * app.geo().canvasScale() + app.geo().canvasOffset();
    EXPECT_EQ(HaloBord::ancreEcran(app), attendu);
    fx.setCiblePartielle(QStringLiteral("fen.inconnue")); // a node with no place: no spot, no fault
    EXPECT_EQ(HaloBord::ancreEcran(app), std::nullopt);
    fx.setEtatBord(FXVocalBus::EtatBord::parole);
    fx.setCiblePartielle(QStringLiteral("fen.a"));
    EXPECT_EQ(HaloBord::ancreEcran(app), std::nullopt);

    HaloBord halo;
    halo.setSize(QSizeF(1200, 800));
    halo.setApp(&app);
    EXPECT_EQ(halo.etat(), int(FXVocalBus::EtatBord::parole));
    fx.setEtatBord(FXVocalBus::EtatBord::ecoute);
    ASSERT_TRUE(halo.avecAncre());
    EXPECT_EQ(halo.ancre(), QPointF(attendu.x(), 0)); // nearest the top edge

    for (const auto &[x, arrondi] : {std::pair{0.25, 0.3}, {0.24, 0.2}, {0.05, 0.1}, {0.0, 0.0}, {1.0, 1.0}})
        EXPECT_DOUBLE_EQ(HaloBord::arrondi(x), arrondi) << x;
}

} // namespace
