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

bool animationsDuBureau()
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return true;
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema)
        return true;
    const bool cle = g_settings_schema_has_key(schema, "enable-animations");
    g_settings_schema_unref(schema);
    if (!cle)
        return true;
    GSettings *reglages = g_settings_new("org.gnome.desktop.interface");
    const bool animations = g_settings_get_boolean(reglages, "enable-animations");
    g_object_unref(reglages);
    return animations;
}

} // namespace

namespace MouvementReduit {

bool actif()
{
    if (simulation())
        return *simulation();
    return !animationsDuBureau();
}

void simuler(std::optional<bool> valeur) { simulation() = valeur; }

} // namespace MouvementReduit
