#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <libheif/heif.h>

#include <optional>

namespace wxtest {

// A small picture, red on its left half and blue on its right, so a conversion can be checked.
inline QImage imageDeux(QSize taille = {64, 48})
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

inline QByteArray imageEn(const char *format, QSize taille = {64, 48})
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    imageDeux(taille).save(&tampon, format);
    return octets;
}

// The same picture as a HEIC file, encoded by libheif; nothing where it has no HEVC encoder.
inline std::optional<QByteArray> heic(QSize taille = {64, 48})
{
    heif_context *contexte = heif_context_alloc();
    heif_encoder *encodeur = nullptr;
    if (heif_context_get_encoder_for_format(contexte, heif_compression_HEVC, &encodeur).code !=
        heif_error_Ok) {
        heif_context_free(contexte);
        return std::nullopt;
    }
    heif_image *image = nullptr;
    heif_image_create(taille.width(), taille.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, taille.width(), taille.height(), 8);
    int pas = 0;
    uint8_t *plan = heif_image_get_plane(image, heif_channel_interleaved, &pas);
    const QImage source = imageDeux(taille);
    for (int y = 0; y < taille.height(); ++y)
        for (int x = 0; x < taille.width(); ++x) {
            const QColor c = source.pixelColor(x, y);
            uint8_t *p = plan + y * pas + x * 3;
            p[0] = uint8_t(c.red());
            p[1] = uint8_t(c.green());
            p[2] = uint8_t(c.blue());
        }
    heif_encoder_set_lossy_quality(encodeur, 90);
    const bool encode =
        heif_context_encode_image(contexte, image, encodeur, nullptr, nullptr).code == heif_error_Ok;
    heif_encoder_release(encodeur);
    heif_image_release(image);
    QByteArray octets;
    heif_writer ecrivain{};
    ecrivain.writer_api_version = 1;
    ecrivain.write = [](heif_context *, const void *donnees, size_t taille, void *cible) {
        static_cast<QByteArray *>(cible)->append(static_cast<const char *>(donnees), qsizetype(taille));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    const bool ecrit = encode && heif_context_write(contexte, &ecrivain, &octets).code == heif_error_Ok;
    heif_context_free(contexte);
    return ecrit ? std::optional<QByteArray>(octets) : std::nullopt;
}

// Red on the left, blue on the right, give or take a lossy codec.
inline bool estDeux(const QImage &image, QSize taille = {64, 48})
{
    if (image.size() != taille)
        return false;
    const QColor gauche = image.pixelColor(taille.width() / 4, taille.height() / 2);
    const QColor droite = image.pixelColor(3 * taille.width() / 4, taille.height() / 2);
    return gauche.red() > 200 && gauche.blue() < 60 && droite.blue() > 200 && droite.red() < 60;
}

} // namespace wxtest
