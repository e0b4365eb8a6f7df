#include "orb/PeintreOrbe.h"
#include "orb/ThinkingOrb.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QQuickWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QImage image(const std::optional<QByteArray> &png)
{
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

int opaques(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

TEST(ClicheOrbe, EveryStateAndSizeGivesTheSameTransparentSquareTwice)
{
    for (OrbState etat : OrbSpec::tousLesEtats)
        for (OrbSize taille : OrbSpec::toutesLesTailles) {
            const std::string nom = OrbSpec::toRaw(etat).toStdString() + '-' + std::to_string(int(taille));
            const auto premier = OrbSnapshot::png(etat, taille, true, 1.0, 2);
            ASSERT_TRUE(premier) << nom;
            EXPECT_EQ(OrbSnapshot::png(etat, taille, true, 1.0, 2), premier) << nom;
            const QImage img = image(premier);
            const int cote = int(taille) * 2;
            EXPECT_EQ(img.size(), QSize(cote, cote)) << nom;
            EXPECT_TRUE(img.hasAlphaChannel()) << nom;
            // The corners lie outside every figure; something is drawn, not everything.
            for (const QPoint coin : {QPoint(0, 0), QPoint(cote - 1, 0), QPoint(0, cote - 1), QPoint(cote - 1, cote - 1)})
                EXPECT_EQ(qAlpha(img.pixel(coin)), 0) << nom;
            const int n = opaques(img);
            EXPECT_GT(n, 10) << nom;
            EXPECT_LT(n, cote * cote * 3 / 4) << nom;
        }
    EXPECT_EQ(image(OrbSnapshot::png(OrbState::working, OrbSize::px64, false, 0.5, 3)).size(), QSize(192, 192));
    EXPECT_FALSE(OrbSnapshot::png(OrbState::working, OrbSize::px64, false, 0.5, 0));
}

TEST(ClicheOrbe, InkIsClampedRoundedAndInvertedForADarkBackground)
{
    struct Cas {
        double white;
        int sombre, clair;
    };
    const Cas cas[] = {{0, 255, 0}, {1, 0, 255}, {0.5, 128, 128}, {0.3, 179, 77}, {-1, 255, 0}, {2, 0, 255},
                       {std::nan(""), 255, 0}};
    for (const Cas &c : cas) {
        EXPECT_EQ(PeintreOrbe::gris(c.white, true), c.sombre) << c.white;
        EXPECT_EQ(PeintreOrbe::gris(c.white, false), c.clair) << c.white;
    }
}

// Each figure is placed again by a script of its own, from the drawing rules, and compared
// with the pixels: a fault in a generator, the painter or the presets shows as a dot out of
// place or of the wrong grey, or as ink where no element is.
TEST(ClicheOrbe, AnIndependentPlacementOfEachElementMatchesThePixels)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
        GTEST_SKIP() << "python3 missing";
    const QString script = wxtest::sourceDir() + QStringLiteral("/tests/fixtures/orb/placer-orbe.py");
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    for (OrbState etat : {OrbState::working, OrbState::searching, OrbState::listening, OrbState::connecting})
        for (OrbSize taille : OrbSpec::toutesLesTailles)
            for (bool sombre : {true, false}) {
                const QString nom = QStringLiteral("%1-%2-%3.png").arg(OrbSpec::toRaw(etat)).arg(int(taille)).arg(sombre);
                const auto png = OrbSnapshot::png(etat, taille, sombre, 1.0, 2);
                ASSERT_TRUE(png);
                QFile f(dossier.filePath(nom));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(*png);
                f.close();
                QProcess p;
                p.start(QStringLiteral("python3"), {script, OrbSpec::toRaw(etat), QString::number(int(taille)),
                                                    QStringLiteral("2"), sombre ? QStringLiteral("1") : QStringLiteral("0"),
                                                    f.fileName()});
                ASSERT_TRUE(p.waitForFinished(120000));
                const QString sortie = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
                EXPECT_EQ(p.exitCode(), 0) << nom.toStdString() << "\n" << sortie.toStdString();
            }
}

TEST(VueOrbe, AStillFrameWhenPausedReducedOrFrozen)
{
    ThinkingOrb orbe;
    orbe.setEtat(QStringLiteral("breathing"));
    const double v = resolvePreset(OrbState::breathing, OrbSize::px64).speed;
    orbe.setReduireMouvement(false);
    EXPECT_TRUE(orbe.anime());
    EXPECT_NEAR(orbe.tempsMontre(), v * ThinkingOrb::secondesDepuis2001(), v * 1.0);

    struct Cas {
        bool pause, reduire;
        double fige, vitesse, attendu;
    };
    const Cas cas[] = {
        {true, false, qQNaN(), 1, 0.6 * v},
        {false, true, qQNaN(), 1, 0.6 * v},
        {false, true, qQNaN(), 2, 1.2 * v},
        // A frozen moment wins over both and takes no pace.
        {true, true, 7.5, 3, 7.5},
        {false, false, 7.5, 3, 7.5},
    };
    for (const Cas &c : cas) {
        orbe.setPause(c.pause);
        orbe.setReduireMouvement(c.reduire);
        orbe.setTempsFige(c.fige);
        orbe.setVitesse(c.vitesse);
        EXPECT_FALSE(orbe.anime());
        EXPECT_DOUBLE_EQ(orbe.tempsMontre(), c.attendu) << c.pause << c.reduire << c.fige;
    }
    EXPECT_EQ(orbe.label(), QStringLiteral("Thinking…"));
}

TEST(VueOrbe, TheShownSquareScalesTheNominalFrame)
{
    // A px64 orb shown at 32 is the 64-point frame at half scale: the same picture as the
    // frame painted at scale 0.5 into the same square.
    const auto peint = [](int taille, double affichage, const QString &theme) {
        ThinkingOrb orbe;
        orbe.setEtat(QStringLiteral("searching"));
        orbe.setTaille(taille);
        orbe.setAffichage(affichage);
        orbe.setTheme(theme);
        orbe.setTempsFige(1.0);
        const int cote = int(orbe.implicitWidth());
        orbe.setSize(QSizeF(cote, cote));
        QImage img(cote, cote, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        orbe.paint(&p);
        return img;
    };
    const QImage demi = peint(64, 32, QStringLiteral("dark"));
    EXPECT_EQ(demi.size(), QSize(32, 32));
    QImage attendu(32, 32, QImage::Format_ARGB32_Premultiplied);
    attendu.fill(Qt::transparent);
    {
        QPainter p(&attendu);
        p.scale(0.5, 0.5);
        PeintreOrbe::peindre(p, orbFrame(OrbState::searching, OrbSize::px64, 1.0), 64, 64, true);
    }
    EXPECT_EQ(demi, attendu);
    EXPECT_EQ(peint(20, 64, QStringLiteral("dark")).size(), QSize(64, 64));
    EXPECT_EQ(peint(20, 0, QStringLiteral("dark")).size(), QSize(20, 20));
    // Dark ink on a light background is the other grey.
    const QImage clair = peint(64, 0, QStringLiteral("light")), sombre = peint(64, 0, QStringLiteral("dark"));
    bool inverse = false;
    for (int y = 0; y < 64 && !inverse; ++y)
        for (int x = 0; x < 64 && !inverse; ++x)
            if (qAlpha(sombre.pixel(x, y)) > 100)
                inverse = qRed(clair.pixel(x, y)) < qRed(sombre.pixel(x, y));
    EXPECT_TRUE(inverse);
}

// An "auto" orb standing still in a window takes the light ink as soon as the desktop's
// palette turns dark, and the dark ink again when it turns back.
TEST(VueOrbe, AnAutoInkFollowsThePaletteInAWindow)
{
    const QPalette avant = QGuiApplication::palette();
    const auto palette = [](QColor fond) {
        QPalette p;
        p.setColor(QPalette::Window, fond);
        QGuiApplication::setPalette(p);
    };
    palette(QColor(0xf4, 0xf4, 0xf0));
    QQuickWindow fenetre;
    fenetre.resize(64, 64);
    fenetre.setColor(QColor(0x80, 0x80, 0x80));
    ThinkingOrb orbe(fenetre.contentItem());
    orbe.setEtat(QStringLiteral("searching"));
    orbe.setTempsFige(1.0);
    orbe.setSize(QSizeF(64, 64));
    ASSERT_FALSE(orbe.anime());
    fenetre.show();
    // The ink's lightness where the orb draws most: the farthest from the grey background.
    const auto encre = [&] {
        const QImage img = fenetre.grabWindow();
        int plus = 0, valeur = 128;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const int l = qGray(img.pixel(x, y));
                if (std::abs(l - 128) > plus) {
                    plus = std::abs(l - 128);
                    valeur = l;
                }
            }
        return valeur;
    };
    ASSERT_TRUE(wxtest::attendre([&] { return encre() < 100; })) << encre();
    palette(QColor(0x1c, 0x1d, 0x22));
    EXPECT_TRUE(wxtest::attendre([&] { return encre() > 156; })) << encre();
    palette(QColor(0xf4, 0xf4, 0xf0));
    EXPECT_TRUE(wxtest::attendre([&] { return encre() < 100; })) << encre();
    // A fixed ink stays as it is.
    orbe.setTheme(QStringLiteral("light"));
    palette(QColor(0x1c, 0x1d, 0x22));
    EXPECT_TRUE(wxtest::attendre([&] { return encre() < 100; })) << encre();
    QGuiApplication::setPalette(avant);
}

} // namespace
