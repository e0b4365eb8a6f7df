#include "ImagesDeTest.h"

#include "hosts/ImagesBecquee.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using wxtest::estDeux;

TEST(ImagesBecquee, EveryImageKindBecomesThePreviewsPng)
{
    const QByteArray png = wxtest::imageEn("PNG");
    EXPECT_EQ(ImagesBecquee::enPng(png), png) << "a PNG goes as it is";
    struct Cas {
        const char *genre;
        std::optional<QByteArray> octets;
    };
    const Cas cas[] = {
        {"jpg", wxtest::imageEn("JPEG")}, {"webp", wxtest::imageEn("WEBP")}, {"heic", wxtest::heic()}};
    for (const Cas &c : cas) {
        ASSERT_TRUE(c.octets && !c.octets->isEmpty()) << c.genre << ": no encoder for the fixture";
        const auto converti = ImagesBecquee::enPng(*c.octets);
        ASSERT_TRUE(converti) << c.genre;
        EXPECT_TRUE(converti->startsWith("\x89PNG")) << c.genre;
        EXPECT_TRUE(estDeux(QImage::fromData(*converti, "PNG"))) << c.genre;
    }
    // Qt writes no GIF: one red pixel made by hand.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff,\x00\x00\x00\x00"
                         "\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                         35);
    const auto depuisGif = ImagesBecquee::enPng(gif);
    ASSERT_TRUE(depuisGif);
    EXPECT_EQ(QImage::fromData(*depuisGif, "PNG").pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(ImagesBecquee::enPng(QByteArray("GIF89a but not really")), std::nullopt);
    EXPECT_EQ(ImagesBecquee::enPng(QByteArray()), std::nullopt);
}

TEST(ImagesBecquee, AHeicPhotoBecomesAJpegAgentsCanRead)
{
    const auto photo = wxtest::heic();
    ASSERT_TRUE(photo) << "libheif has no HEVC encoder here";
    const auto jpeg = ImagesBecquee::heicEnJpeg(*photo);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xff\xd8\xff"));
    EXPECT_TRUE(estDeux(QImage::fromData(*jpeg, "JPEG")));
    // A truncated file is no photo.
    EXPECT_EQ(ImagesBecquee::heicEnJpeg(photo->left(photo->size() / 2)), std::nullopt);
    EXPECT_EQ(ImagesBecquee::heicEnJpeg(wxtest::imageEn("PNG")), std::nullopt);
}

TEST(ImagesBecquee, FilesAreImagesByTheirFirstBytesNotTheirName)
{
    QTemporaryDir dossier;
    const auto ecrire = [&](const QString &nom, const QByteArray &octets) {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size());
        return f.fileName();
    };
    const QByteArray png = wxtest::imageEn("PNG");
    EXPECT_EQ(ImagesBecquee::lireImage(ecrire(QStringLiteral("notes.txt"), png)), png);
    EXPECT_EQ(ImagesBecquee::lireImage(ecrire(QStringLiteral("photo.png"), "pas une image, du texte")),
              std::nullopt);
    EXPECT_EQ(ImagesBecquee::lireImage(ecrire(QStringLiteral("court.png"), "\x89PNG")), std::nullopt);
    EXPECT_EQ(ImagesBecquee::lireImage(dossier.filePath(QStringLiteral("absent.png"))), std::nullopt);
    EXPECT_EQ(ImagesBecquee::entete(ecrire(QStringLiteral("a.bin"), png)), png.left(12));
}

} // namespace
