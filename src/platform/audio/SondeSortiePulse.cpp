#include "platform/audio/SondeSortiePulse.h"

#include "platform/audio/ConversationPulse.h"

#include <pulse/pulseaudio.h>

namespace {

QString propriete(pa_proplist *p, const char *cle)
{
    const char *v = p ? pa_proplist_gets(p, cle) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace

std::optional<SortieParDefaut> sortieParDefaut()
{
    ConversationPulse c("wexmoor-sortie");
    const auto serveur = c.serveur();
    if (!serveur || serveur->puits.isEmpty())
        return std::nullopt;
    struct Reponse {
        std::optional<SortieParDefaut> sortie;
        bool fin = false;
    } r;
    c.operation(pa_context_get_sink_info_by_name(
                    c.contexte(), serveur->puits.constData(),
                    [](pa_context *, const pa_sink_info *i, int fin, void *d) {
                        auto *r = static_cast<Reponse *>(d);
                        if (i)
                            r->sortie = SortieParDefaut{QString::fromUtf8(i->description ? i->description : ""),
                                                        propriete(i->proplist, PA_PROP_DEVICE_FORM_FACTOR),
                                                        propriete(i->proplist, PA_PROP_DEVICE_BUS),
                                                        propriete(i->proplist, PA_PROP_DEVICE_CLASS)};
                        if (fin)
                            r->fin = true;
                    },
                    &r),
                [&r] { return r.fin; });
    return r.sortie;
}
