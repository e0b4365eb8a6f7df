#include "app/state/EtatDeTest.h"

#include "console/HaloBord.h"
#include "console/MasquesBord.h"
#include "mainwindow/OutilsVues.h"
#include "platform/MouvementReduit.h"
#include "scenes/LayoutStore.h"
#include "support/ElementsQuick.h"
#include "voice/FXVocalBus.h"

#include <QAnimationDriver>
#include <QPainter>
#include <QQuickView>
#include <QTest>

// GIO's headers use `signals` as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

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

// The animations' time, moved by the test a frame at a time.
class TempsDesAnimations : public QAnimationDriver {
public:
    qint64 elapsed() const override { return ms; }
    void avancer(int pas)
    {
        // A new animation starts the timers from the event loop.
        QCoreApplication::processEvents();
        ms += pas;
        advance();
    }
    qint64 ms = 0;
};

// The glow's layer in a window, listening to a window on the top edge; then the words name one
// further along that edge: where the spot stands at each frame of 16 ms.
class SpotDuBord : public wxtest::EtatDeTest {
protected:
    void TearDown() override
    {
        MouvementReduit::simuler(std::nullopt);
        EtatDeTest::TearDown();
    }
    QList<double> glissade(bool reduit, double &depart, double &arrivee)
    {
        MouvementReduit::simuler(reduit);
        AppState &app = construire();
        app.geo().setPositions({{QStringLiteral("fen.a"), QPointF(300, 40)}, {QStringLiteral("fen.b"), QPointF(900, 40)}});
        TypesQml::enregistrer();
        TempsDesAnimations temps;
        temps.install();
        QQuickView vue;
        vue.setInitialProperties({{"app", QVariant::fromValue<QObject *>(&app)}});
        vue.setSource(QUrl("qrc:/wexmoor/canvas/CoucheBordVocal.qml"));
        EXPECT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        if (vue.status() != QQuickView::Ready)
            return {};
        vue.rootObject()->setSize({1200, 800});
        vue.resize(1200, 800);
        vue.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&vue));
        QQuickItem *halo = wxtest::trouver(vue.rootObject(), "haloBord");
        EXPECT_TRUE(halo);
        if (!halo)
            return {};
        app.fxVocal().setEtatBord(FXVocalBus::EtatBord::ecoute);
        app.fxVocal().setCiblePartielle(QStringLiteral("fen.a"));
        depart = halo->property("ancre").toPointF().x();
        EXPECT_TRUE(halo->property("spotVisible").toBool());
        // Where the spot first shows, it stands at once.
        EXPECT_DOUBLE_EQ(halo->property("spot").toPointF().x(), depart);
        app.fxVocal().setCiblePartielle(QStringLiteral("fen.b"));
        arrivee = halo->property("ancre").toPointF().x();
        EXPECT_EQ(halo->property("ancre").toPointF().y(), 0); // still on the top edge
        QList<double> xs;
        for (int i = 0; i < 90; ++i) {
            xs.append(halo->property("spot").toPointF().x());
            temps.avancer(16);
        }
        EXPECT_EQ(halo->property("spot").toPointF().y(), 0);
        temps.uninstall();
        return xs;
    }
};

TEST_F(SpotDuBord, TheSpotSlidesOnASpringToTheNewWindowOrJumpsWhenMotionIsReduced)
{
    double depart = 0, arrivee = 0;
    const QList<double> xs = glissade(false, depart, arrivee);
    ASSERT_EQ(xs.size(), 90);
    const double distance = arrivee - depart;
    ASSERT_GT(distance, 500);
    EXPECT_DOUBLE_EQ(xs.first(), depart); // the new target does not move it before a frame
    double plusGrandPas = 0, auDela = 0;
    for (int i = 1; i < xs.size(); ++i) {
        plusGrandPas = std::max(plusGrandPas, std::abs(xs[i] - xs[i - 1]));
        auDela = std::max(auDela, xs[i] - arrivee);
    }
    // A response of half a second: no frame covers more than a sixth of the way, the spot is
    // half way within a quarter of a second, there within about a second, barely overshooting.
    EXPECT_LT(plusGrandPas, distance / 6);
    EXPECT_GT(xs[16] - depart, distance / 2);
    EXPECT_NEAR(xs[70], arrivee, 2);
    EXPECT_LT(auDela, distance * 0.02);

    const QList<double> sobre = glissade(true, depart, arrivee);
    ASSERT_FALSE(sobre.isEmpty());
    EXPECT_DOUBLE_EQ(sobre.first(), arrivee); // reduced motion: the spot jumps
}

// The traces and the glow follow a switch of reduced motion made while they are shown: their
// drawing changes at once, as it does when animations freeze.
TEST_F(SpotDuBord, BothLayersFollowASwitchOfReducedMotionWhileShown)
{
    MouvementReduit::simuler(false);
    AppState &app = construire();
    TypesQml::enregistrer();
    for (const auto &[source, propriete] : {std::pair{"qrc:/wexmoor/canvas/CoucheTraitsCausalite.qml", "sobre"},
                                            std::pair{"qrc:/wexmoor/canvas/CoucheBordVocal.qml", "reduit"}}) {
        SCOPED_TRACE(source);
        QQuickView vue;
        vue.setInitialProperties({{"app", QVariant::fromValue<QObject *>(&app)}});
        vue.setSource(QUrl(QString::fromLatin1(source)));
        ASSERT_EQ(vue.status(), QQuickView::Ready) << vue.errors().value(0).toString().toStdString();
        QObject *couche = vue.rootObject();
        EXPECT_FALSE(couche->property(propriete).toBool());
        MouvementReduit::simuler(true);
        EXPECT_TRUE(couche->property(propriete).toBool());
        MouvementReduit::simuler(false);
        EXPECT_FALSE(couche->property(propriete).toBool());
    }
}

// The desktop's own switch is heard while the cockpit runs (the run's memory settings backend
// stands in for dconf).
TEST(MouvementReduitBureau, TheDesktopsSwitchIsHeard)
{
    if (!g_settings_schema_source_lookup(g_settings_schema_source_get_default(), "org.gnome.desktop.interface", TRUE))
        GTEST_SKIP() << "no GNOME interface schema";
    if (qgetenv("GSETTINGS_BACKEND") != "memory")
        GTEST_SKIP() << "the run's settings are not its own";
    MouvementReduit::simuler(std::nullopt);
    EXPECT_FALSE(MouvementReduit::actif());
    int avis = 0;
    QObject::connect(&MouvementReduit::avis(), &MouvementReduit::Avis::change, [&] { ++avis; });
    GSettings *bureau = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_boolean(bureau, "enable-animations", FALSE);
    QTRY_VERIFY_WITH_TIMEOUT(avis > 0, 5000);
    EXPECT_TRUE(MouvementReduit::actif());
    g_settings_set_boolean(bureau, "enable-animations", TRUE);
    g_object_unref(bureau);
    QTRY_VERIFY_WITH_TIMEOUT(avis > 1, 5000);
    EXPECT_FALSE(MouvementReduit::actif());
}

} // namespace
