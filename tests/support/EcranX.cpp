#include "support/EcranX.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace wxtest {

QImage lireEcranX(const QString &affichage)
{
    int numero = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connexion(
        xcb_connect(affichage.toLocal8Bit().constData(), &numero), &xcb_disconnect);
    if (!connexion || xcb_connection_has_error(connexion.get()))
        return {};
    const xcb_setup_t *reglage = xcb_get_setup(connexion.get());
    if (reglage->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    xcb_screen_iterator_t ecrans = xcb_setup_roots_iterator(reglage);
    for (int i = 0; i < numero && ecrans.rem; ++i)
        xcb_screen_next(&ecrans);
    if (!ecrans.rem)
        return {};
    const xcb_screen_t *ecran = ecrans.data;

    int bits = 0;
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(reglage); f.rem; xcb_format_next(&f))
        if (f.data->depth == ecran->root_depth)
            bits = f.data->bits_per_pixel;
    const xcb_visualtype_t *visuel = nullptr;
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(ecran); d.rem && !visuel; xcb_depth_next(&d))
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == ecran->root_visual) {
                visuel = v.data;
                break;
            }
    // QImage's RGB32 is exactly this layout; anything else is left to the slower path.
    if (bits != 32 || (ecran->root_depth != 24 && ecran->root_depth != 32) || !visuel ||
        visuel->red_mask != 0xff0000 || visuel->green_mask != 0x00ff00 || visuel->blue_mask != 0x0000ff)
        return {};

    const int largeur = ecran->width_in_pixels, hauteur = ecran->height_in_pixels;
    const xcb_get_image_cookie_t demande = xcb_get_image(connexion.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, ecran->root, 0,
                                                         0, largeur, hauteur, ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reponse(
        xcb_get_image_reply(connexion.get(), demande, nullptr), &std::free);
    if (!reponse)
        return {};
    const int ligne = largeur * 4;
    if (xcb_get_image_data_length(reponse.get()) < ligne * hauteur)
        return {};
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    const uint8_t *source = xcb_get_image_data(reponse.get());
    // The server leaves the fourth byte undefined; QImage's RGB32 wants it opaque.
    for (int y = 0; y < hauteur; ++y) {
        auto *cible = reinterpret_cast<uint32_t *>(image.scanLine(y));
        std::memcpy(cible, source + y * ligne, ligne);
        for (int x = 0; x < largeur; ++x)
            cible[x] |= 0xff000000u;
    }
    return image;
}

} // namespace wxtest
