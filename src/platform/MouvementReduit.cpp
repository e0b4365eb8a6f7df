#include "platform/MouvementReduit.h"

// GIO's headers use `signals` as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

std::optional<bool> &simulation()
{
    static std::optional<bool> valeur;
    return valeur;
}

// The desktop's interface settings, opened once: every card asks on creation, and a
// GSettings object reads the current value (dconf keeps it up to date) without being
// made anew each time. Nothing when the desktop has no such setting.
GSettings *reglagesDuBureau()
{
    static GSettings *const reglages = []() -> GSettings * {
        GSettingsSchemaSource *source = g_settings_schema_source_get_default();
        if (!source)
            return nullptr;
        GSettingsSchema *schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
        if (!schema)
            return nullptr;
        const bool cle = g_settings_schema_has_key(schema, "enable-animations");
        g_settings_schema_unref(schema);
        if (!cle)
            return nullptr;
        GSettings *r = g_settings_new("org.gnome.desktop.interface");
        // A switch while the cockpit runs reaches what reads it (GIO calls back on the main loop).
        g_signal_connect(r, "changed::enable-animations",
                         G_CALLBACK(+[](GSettings *, gchar *, gpointer) { emit MouvementReduit::avis().change(); }),
                         nullptr);
        return r;
    }();
    return reglages;
}

bool animationsDuBureau()
{
    GSettings *reglages = reglagesDuBureau();
    return !reglages || g_settings_get_boolean(reglages, "enable-animations");
}

} // namespace

namespace MouvementReduit {

bool actif()
{
    if (simulation())
        return *simulation();
    return !animationsDuBureau();
}

void simuler(std::optional<bool> valeur)
{
    const bool avant = actif();
    simulation() = valeur;
    if (actif() != avant)
        emit avis().change();
}

Avis &avis()
{
    static Avis *const a = new Avis;
    return *a;
}

} // namespace MouvementReduit
