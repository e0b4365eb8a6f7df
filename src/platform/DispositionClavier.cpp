#include "platform/DispositionClavier.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace {

// The right Alt key: evdev KEY_RIGHTALT (100), plus the 8 XKB adds to every evdev code.
constexpr xkb_keycode_t altDroit = 108;

template <auto Liberer>
struct Liberateur {
    template <typename T>
    void operator()(T *p) const { Liberer(p); }
};
using Contexte = std::unique_ptr<xkb_context, Liberateur<xkb_context_unref>>;
using Carte = std::unique_ptr<xkb_keymap, Liberateur<xkb_keymap_unref>>;
using Etat = std::unique_ptr<xkb_state, Liberateur<xkb_state_unref>>;
using Connexion = std::unique_ptr<xcb_connection_t, Liberateur<xcb_disconnect>>;

// Whether the key, alone, shifts to the characters of another level or group.
bool estAltGr(xkb_keymap *carte, xkb_layout_index_t groupe)
{
    const xkb_keysym_t *syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(carte, altDroit, groupe, 0, &syms);
    for (int i = 0; i < n; ++i)
        if (syms[i] == XKB_KEY_ISO_Level3_Shift || syms[i] == XKB_KEY_ISO_Level3_Latch
            || syms[i] == XKB_KEY_ISO_Level3_Lock || syms[i] == XKB_KEY_Mode_switch
            || syms[i] == XKB_KEY_ISO_Level5_Shift)
            return true;
    return false;
}

} // namespace

namespace DispositionClavier {

std::optional<bool> altGrSurLAffichage()
{
    Connexion c(xcb_connect(nullptr, nullptr));
    if (!c || xcb_connection_has_error(c.get()))
        return std::nullopt;
    if (!xkb_x11_setup_xkb_extension(c.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return std::nullopt;
    const int32_t clavier = xkb_x11_get_core_keyboard_device_id(c.get());
    Contexte ctx(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (clavier < 0 || !ctx)
        return std::nullopt;
    Carte carte(xkb_x11_keymap_new_from_device(ctx.get(), c.get(), clavier, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!carte)
        return std::nullopt;
    Etat etat(xkb_x11_state_new_from_device(carte.get(), c.get(), clavier));
    const xkb_layout_index_t groupe = etat ? xkb_state_serialize_layout(etat.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    return estAltGr(carte.get(), groupe);
}

std::optional<bool> altGrPour(const QString &disposition, const QString &variante, const QString &options)
{
    Contexte ctx(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!ctx)
        return std::nullopt;
    const QByteArray d = disposition.toUtf8(), v = variante.toUtf8(), o = options.toUtf8();
    const xkb_rule_names noms{"evdev", "pc105", d.constData(), v.constData(), o.constData()};
    Carte carte(xkb_keymap_new_from_names(ctx.get(), &noms, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!carte)
        return std::nullopt;
    return estAltGr(carte.get(), 0);
}

} // namespace DispositionClavier
