#include "settings/BandeFondTheme.h"
#include "settings/VignettesFonds.h"

#include "support/Attente.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

quint32 crc32(const QByteArray &octets)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : octets) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real PNG of one pixel whose header claims `largeur` × `hauteur`, checksum and all.
QByteArray pngAnnoncant(quint32 largeur, quint32 hauteur)
{
    QImage petite(1, 1, QImage::Format_RGB32);
    petite.fill(Qt::red);
    QByteArray png;
    {
        QBuffer tampon(&png);
        tampon.open(QIODevice::WriteOnly);
        petite.save(&tampon, "PNG");
    }
    // IHDR: length at 8, type at 12, width at 16, height at 20, CRC at 29.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = char((largeur >> (24 - 8 * i)) & 0xFF);
        png[20 + i] = char((hauteur >> (24 - 8 * i)) & 0xFF);
    }
    const quint32 crc = crc32(png.mid(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

class VignettesFondsTest : public ::testing::Test {
protected:
    QString ecrireImage(const QString &nom, QSize taille, const char *format)
    {
        QImage image(taille, QImage::Format_RGB32);
        image.fill(QColor(20, 200, 90));
        const QString chemin = dossier.filePath(nom);
        EXPECT_TRUE(image.save(chemin, format));
        return chemin;
    }
    QString ecrireOctets(const QString &nom, const QByteArray &octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }

    QTemporaryDir dossier;
};

TEST_F(VignettesFondsTest, AThumbnailIsAtMostTwiceTheWidthOnItsLongerSideAndNeverEnlarged)
{
    const struct {
        const char *nom;
        QSize image;
        const char *format;
        QSize attendue;
    } cas[] = {
        {"large.png", {3840, 2160}, "PNG", {960, 540}},
        {"portrait.jpg", {1000, 3000}, "JPEG", {320, 960}},
        {"petite.png", {400, 300}, "PNG", {400, 300}},
    };
    for (const auto &c : cas) {
        const auto v = VignettesFonds::miniature(ecrireImage(QString::fromUtf8(c.nom), c.image, c.format), 480);
        ASSERT_TRUE(v.has_value()) << c.nom;
        EXPECT_EQ(v->size(), c.attendue) << c.nom;
        EXPECT_EQ(v->pixelColor(v->width() / 2, v->height() / 2).green(), 200) << c.nom;
    }
}

TEST_F(VignettesFondsTest, AMissingCorruptOrHugeFileGivesNoThumbnail)
{
    const struct {
        const char *nom;
        QByteArray octets; // none: the file is not there
    } cas[] = {
        {"absent.png", {}},
        {"corrompu.png", QByteArray("\x89PNG\r\n\x1a\n pas une image du tout", 30)},
        {"texte.jpg", QByteArray("bonjour")},
        {"geant.png", pngAnnoncant(40000, 40000)},
    };
    for (const auto &c : cas) {
        const QString chemin = c.octets.isEmpty() ? dossier.filePath(QString::fromUtf8(c.nom))
                                                  : ecrireOctets(QString::fromUtf8(c.nom), c.octets);
        EXPECT_FALSE(VignettesFonds::miniature(chemin, 480).has_value()) << c.nom;
    }
}

TEST_F(VignettesFondsTest, AVideoWallpaperIsShownByTheStillImageBesideIt)
{
    const struct {
        const char *fichier;
        const char *source;
    } cas[] = {
        {"mer.mp4", "mer.jpg"}, {"mer.MOV", "mer.jpg"}, {"mer.m4v", "mer.jpg"},
        {"mer.png", "mer.png"}, {"mer.mp4.png", "mer.mp4.png"}, {"mer.webm", "mer.webm"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(VignettesFonds::source(QStringLiteral("/f"), QString::fromUtf8(c.fichier)),
                  QStringLiteral("/f/") + QString::fromUtf8(c.source))
            << c.fichier;
}

TEST_F(VignettesFondsTest, EachFileIsMadeOnceUnderTheNameAskedAndAFailureIsTriedAgain)
{
    std::atomic<int> appels = 0;
    std::atomic<bool> lisible = false;
    QStringList chemins;
    VignettesFonds vignettes(dossier.path(), [&](const QString &chemin) -> std::optional<QImage> {
        ++appels;
        if (!lisible)
            return std::nullopt;
        return VignettesFonds::miniature(chemin, 480);
    });
    QSignalSpy pretes(&vignettes, &VignettesFonds::prete);
    ecrireImage(QStringLiteral("mer.jpg"), {1600, 900}, "JPEG");

    // Unreadable the first time: nothing kept, nothing announced.
    EXPECT_FALSE(vignettes.vignette(QStringLiteral("mer.mp4")));
    ASSERT_TRUE(wxtest::attendre([&] { return !vignettes.enCours(QStringLiteral("mer.mp4")); }));
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(pretes.count(), 0);

    lisible = true;
    EXPECT_FALSE(vignettes.vignette(QStringLiteral("mer.mp4")));
    // Asked again while it is being made: not made twice.
    EXPECT_FALSE(vignettes.vignette(QStringLiteral("mer.mp4")));
    ASSERT_TRUE(wxtest::attendre([&] { return pretes.count() == 1; }));
    EXPECT_EQ(pretes.first().first().toString(), QStringLiteral("mer.mp4"));
    EXPECT_EQ(appels, 2);

    const auto v = vignettes.vignette(QStringLiteral("mer.mp4"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->size(), QSize(960, 540));
    EXPECT_EQ(appels, 2);
    EXPECT_FALSE(vignettes.enCache(QStringLiteral("mer.jpg")).has_value());
}

TEST(BandeFondTheme, TheThumbnailFillsTheBandCroppedAboutItsCentre)
{
    const struct {
        QSizeF image, zone;
        QRectF vu;
    } cas[] = {
        {{960, 540}, {200, 76}, {0, 87.6, 960, 364.8}},
        {{320, 960}, {200, 76}, {0, 419.2, 320, 121.6}},
        {{100, 100}, {200, 200}, {0, 0, 100, 100}},
        {{400, 100}, {100, 100}, {150, 0, 100, 100}},
        {{0, 0}, {200, 76}, {}},
    };
    for (const auto &c : cas) {
        const QRectF r = BandeFondTheme::recadrage(c.image, c.zone);
        EXPECT_NEAR(r.x(), c.vu.x(), 0.01);
        EXPECT_NEAR(r.y(), c.vu.y(), 0.01);
        EXPECT_NEAR(r.width(), c.vu.width(), 0.01);
        EXPECT_NEAR(r.height(), c.vu.height(), 0.01);
    }
}

} // namespace
