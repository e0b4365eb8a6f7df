#include "hosts/ImagesBecquee.h"

#include "kit/transfer/Becquee.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

#include <libheif/heif.h>

#include <memory>

namespace ImagesBecquee {

namespace {

template <typename T, void (*liberer)(T *)> struct Liberateur {
    void operator()(T *p) const
    {
        if (p)
            liberer(p);
    }
};
using Contexte = std::unique_ptr<heif_context, Liberateur<heif_context, heif_context_free>>;
using Poignee =
    std::unique_ptr<const heif_image_handle, Liberateur<const heif_image_handle, heif_image_handle_release>>;
using Image = std::unique_ptr<const heif_image, Liberateur<const heif_image, heif_image_release>>;

std::optional<QByteArray> encoder(const QImage &image, const char *format, int qualite)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!image.save(&tampon, format, qualite))
        return std::nullopt;
    return octets;
}

} // namespace

QByteArray entete(const QString &fichier)
{
    QFile f(fichier);
    return f.open(QIODevice::ReadOnly) ? f.read(tailleEntete) : QByteArray();
}

std::optional<QByteArray> lireImage(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly) || !Becquee::estImageApercu(f.read(tailleEntete)) || !f.seek(0))
        return std::nullopt;
    QByteArray octets = f.readAll();
    if (octets.isEmpty())
        return std::nullopt;
    return octets;
}

std::optional<QImage> decoderHeic(const QByteArray &octets)
{
    Contexte contexte(heif_context_alloc());
    if (!contexte || heif_context_read_from_memory_without_copy(contexte.get(), octets.constData(),
                                                                size_t(octets.size()), nullptr)
                             .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *p = nullptr;
    if (heif_context_get_primary_image_handle(contexte.get(), &p).code != heif_error_Ok)
        return std::nullopt;
    Poignee poignee(p);
    heif_image *i = nullptr;
    if (heif_decode_image(poignee.get(), &i, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    Image image(i);
    int pas = 0;
    const uint8_t *plan = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &pas);
    const int largeur = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int hauteur = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plan || largeur <= 0 || hauteur <= 0)
        return std::nullopt;
    // The plane belongs to libheif's image: copied before it goes.
    return QImage(plan, largeur, hauteur, pas, QImage::Format_RGBA8888).copy();
}

std::optional<QByteArray> heicEnJpeg(const QByteArray &octets, int qualite)
{
    const auto image = decoderHeic(octets);
    if (!image)
        return std::nullopt;
    // JPEG has no alpha: transparent parts go white rather than black.
    QImage opaque(image->size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        QPainter peintre(&opaque);
        peintre.drawImage(0, 0, *image);
    }
    return encoder(opaque, "JPEG", qualite);
}

std::optional<QByteArray> enPng(const QByteArray &octets)
{
    const auto genre = Becquee::extensionDevinee(octets);
    if (genre == QStringLiteral("png"))
        return octets;
    if (genre == QStringLiteral("heic")) {
        const auto image = decoderHeic(octets);
        return image ? enPng(*image) : std::nullopt;
    }
    return enPng(QImage::fromData(octets));
}

std::optional<QByteArray> enPng(const QImage &image)
{
    return encoder(image, "PNG", -1);
}

} // namespace ImagesBecquee
