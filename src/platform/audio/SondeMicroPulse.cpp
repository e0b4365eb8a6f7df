#include "platform/audio/SondeMicroPulse.h"

#include "platform/audio/ConversationPulse.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>

#include <unistd.h>

std::optional<bool> microPrisParAutrui()
{
    ConversationPulse c("wexmoor-courtoisie");
    const auto serveur = c.serveur();
    if (!serveur || serveur->source.isEmpty())
        return std::nullopt;
    struct Reponse {
        uint32_t indexSource = PA_INVALID_INDEX;
        bool infoSource = false;
        bool sorties = false;
        bool autrui = false;
    } r;
    const bool source = c.operation(pa_context_get_source_info_by_name(
                                        c.contexte(), serveur->source.constData(),
                                        [](pa_context *, const pa_source_info *i, int fin, void *d) {
                                            auto *r = static_cast<Reponse *>(d);
                                            if (i)
                                                r->indexSource = i->index;
                                            if (fin)
                                                r->infoSource = true;
                                        },
                                        &r),
                                    [&r] { return r.infoSource; });
    if (!source || r.indexSource == PA_INVALID_INDEX)
        return std::nullopt;
    const bool lues = c.operation(pa_context_get_source_output_info_list(
                                      c.contexte(),
                                      [](pa_context *, const pa_source_output_info *i, int fin, void *d) {
                                          auto *r = static_cast<Reponse *>(d);
                                          if (fin) {
                                              r->sorties = true;
                                              return;
                                          }
                                          if (!i || i->source != r->indexSource || i->corked)
                                              return;
                                          const char *pid = pa_proplist_gets(i->proplist, PA_PROP_APPLICATION_PROCESS_ID);
                                          if (!pid || QByteArray(pid).toLongLong() != qint64(getpid()))
                                              r->autrui = true;
                                      },
                                      &r),
                                  [&r] { return r.sorties; });
    return lues ? std::optional(r.autrui) : std::nullopt;
}
