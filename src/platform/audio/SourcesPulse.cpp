#include "platform/audio/SourcesPulse.h"

#include "platform/audio/ConversationPulse.h"

#include <pulse/pulseaudio.h>

const SourcePulse *SourcesPulse::source(const QByteArray &nom) const
{
    for (const SourcePulse &s : sources)
        if (s.nom == nom)
            return &s;
    return nullptr;
}

std::optional<SourcesPulse> sourcesPulse()
{
    ConversationPulse c("wexmoor-entrees");
    const auto serveur = c.serveur();
    if (!serveur)
        return std::nullopt;
    struct Reponse {
        SourcesPulse liste;
        bool finie = false;
    } r;
    r.liste.defaut = serveur->source;
    const bool lue = c.operation(pa_context_get_source_info_list(
                                     c.contexte(),
                                     [](pa_context *, const pa_source_info *i, int fin, void *d) {
                                         auto *r = static_cast<Reponse *>(d);
                                         if (fin) {
                                             r->finie = true;
                                             return;
                                         }
                                         if (!i || !i->name)
                                             return;
                                         r->liste.sources.append(
                                             {QByteArray(i->name),
                                              QString::fromUtf8(i->description ? i->description : i->name),
                                              int(i->sample_spec.rate), int(i->sample_spec.channels),
                                              i->monitor_of_sink != PA_INVALID_INDEX});
                                     },
                                     &r),
                                 [&r] { return r.finie; });
    return lue ? std::optional(r.liste) : std::nullopt;
}
