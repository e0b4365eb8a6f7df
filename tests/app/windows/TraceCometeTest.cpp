#include "support/ServeurX.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// What the comet is meant to look like, worked out here apart from the shader: a stroke
// 2 points wide whose middle runs 1 point inside the tile, coloured by a conic gradient that
// starts at the phase's angle and goes clockwise on screen, over a glow of the accent that
// fades out 7 points on each side of the stroke. Premultiplied, 0 to 1.
using Teinte = std::array<double, 4>;

Teinte couleurDuTrait(double position, const QColor &accent)
{
    struct Arret {
        double position;
        Teinte couleur;
    };
    const double r = accent.redF(), g = accent.greenF(), b = accent.blueF();
    const Arret arrets[] = {{0, {0, 0, 0, 0}},
                            {0.55, {r * 0.12, g * 0.12, b * 0.12, 0.12}},
                            {0.82, {r * 0.95, g * 0.95, b * 0.95, 0.95}},
                            {0.86, {0.95, 0.95, 0.95, 0.95}}, // the white tip
                            {0.92, {0, 0, 0, 0}},
                            {1, {0, 0, 0, 0}}};
    for (size_t i = 1; i < std::size(arrets); ++i) {
        if (position > arrets[i].position)
            continue;
        const Arret &a = arrets[i - 1], &z = arrets[i];
        const double k = (position - a.position) / (z.position - a.position);
        Teinte t;
        for (int c = 0; c < 4; ++c)
            t[c] = a.couleur[c] + (z.couleur[c] - a.couleur[c]) * k;
        return t;
    }
    return {0, 0, 0, 0};
}

Teinte attendu(QPointF point, QSizeF taille, double rayonTuile, double phase, const QColor &accent)
{
    const QRectF ligne = QRectF(QPointF(0, 0), taille).adjusted(1, 1, -1, -1);
    const double rayon = std::max(0.0, std::min({rayonTuile, taille.width() / 2, taille.height() / 2}) - 1);
    // The nearest point of the middle line: on a corner's arc, or straight across an edge.
    const QPointF centre = ligne.center();
    const QRectF coins = ligne.adjusted(rayon, rayon, -rayon, -rayon);
    const QPointF q(std::clamp(point.x(), coins.left(), coins.right()), std::clamp(point.y(), coins.top(), coins.bottom()));
    QPointF proche;
    double ecart;
    const bool dansUnCoin = (point.x() < coins.left() || point.x() > coins.right())
                            && (point.y() < coins.top() || point.y() > coins.bottom());
    if (dansUnCoin) {
        const QPointF v = point - q;
        const double l = std::hypot(v.x(), v.y());
        proche = q + v / l * rayon;
        ecart = std::abs(l - rayon);
    } else {
        const double dx = std::abs(point.x() - centre.x()) - ligne.width() / 2;
        const double dy = std::abs(point.y() - centre.y()) - ligne.height() / 2;
        proche = dy >= dx ? QPointF(point.x(), point.y() < centre.y() ? ligne.top() : ligne.bottom())
                          : QPointF(point.x() < centre.x() ? ligne.left() : ligne.right(), point.y());
        ecart = std::abs(std::max(dx, dy));
    }
    const double tour = std::atan2(proche.y() - centre.y(), proche.x() - centre.x()) / (2 * M_PI) - phase;
    const Teinte trait = couleurDuTrait(tour - std::floor(tour), accent);
    if (ecart <= 1)
        return trait;
    if (ecart >= 8)
        return {0, 0, 0, 0};
    const double halo = 0.45 * 0.3 * trait[3] * (1 - (ecart - 1) / 7);
    return {accent.redF() * halo, accent.greenF() * halo, accent.blueF() * halo, halo};
}

// The comet as the GPU draws it (OpenGL, through Mesa on an X server of the test's own), over
// black: each pixel within two levels of the picture above, the glow past the tile's edge and
// inside its corners included, at the item's opacity.
TEST(TraceComete, TheGpuDrawsTheStrokeAndGlowRoundTheBorder)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "Xvfb absent";
    QProcess serveur;
    const QString affichage = wxtest::demarrerXvfb(serveur, xvfb, QStringLiteral("800x600x24"));
    ASSERT_FALSE(affichage.isEmpty());
    QTemporaryDir dossier;

    struct Cas {
        QSizeF taille;
        double rayon;
        double phase;
        QColor accent;
        double opacite;
    };
    const Cas cas[] = {
        {{340, 200}, 14, 0, QColor(0xd9, 0x77, 0x57), 1},
        {{340, 200}, 14, 0.3, QColor(0x5e, 0xa8, 0xd8), 1},
        {{120, 400}, 14, 0.77, Qt::white, 1},
        {{60, 40}, 30, 0.5, QColor(0x5e, 0xa8, 0xd8), 1}, // the radius held to half the side
        {{200, 120}, 0, 0.6, QColor(0xd9, 0x77, 0x57), 1}, // square corners
        {{340, 200}, 14, 0.1, QColor(0xd9, 0x77, 0x57), 0.5},
    };
    constexpr int marge = 20; // where the helper puts the tile in its window
    for (const Cas &k : cas) {
        SCOPED_TRACE(testing::Message() << k.taille.width() << "x" << k.taille.height() << " radius " << k.rayon
                                        << " phase " << k.phase << " opacity " << k.opacite);
        const QString fichier = dossier.filePath(QStringLiteral("comete.png"));
        QProcess rendu;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), affichage);
        rendu.setProcessEnvironment(env);
        rendu.start(wxtest::builtProgram(QStringLiteral("rendu-comete")),
                    {fichier, QString::number(k.taille.width()), QString::number(k.taille.height()),
                     QString::number(k.rayon), QString::number(k.phase), k.accent.name(), QString::number(k.opacite)});
        ASSERT_TRUE(rendu.waitForFinished(30000));
        ASSERT_EQ(rendu.exitCode(), 0) << rendu.readAllStandardError().toStdString();
        ASSERT_EQ(rendu.readAllStandardOutput().trimmed(), "opengl");
        const QImage image = QImage(fichier).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(int(k.taille.width()) + 2 * marge, int(k.taille.height()) + 2 * marge));

        int ecarts = 0, allumes = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPointF p(x + 0.5 - marge, y + 0.5 - marge);
                const Teinte t = attendu(p, k.taille, k.rayon, k.phase, k.accent);
                const QRgb vu = image.pixel(x, y);
                const int canaux[3] = {qRed(vu), qGreen(vu), qBlue(vu)};
                for (int c = 0; c < 3; ++c) {
                    const double voulu = t[c] * k.opacite * 255;
                    if (std::abs(canaux[c] - voulu) > 2 && ++ecarts <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << canaux[c]
                                      << " instead of " << voulu;
                }
                allumes += qRed(vu) + qGreen(vu) + qBlue(vu) > 0;
            }
        EXPECT_EQ(ecarts, 0);
        EXPECT_GT(allumes, 300) << "hardly anything drawn";
    }
    serveur.kill();
    serveur.waitForFinished();
}

} // namespace
