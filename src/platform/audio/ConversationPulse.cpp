#include "platform/audio/ConversationPulse.h"

#include <pulse/pulseaudio.h>

#include <QElapsedTimer>

ConversationPulse::ConversationPulse(const char *nom)
{
    boucle_ = pa_mainloop_new();
    if (!boucle_)
        return;
    contexte_ = pa_context_new(pa_mainloop_get_api(boucle_), nom);
    if (!contexte_ || pa_context_connect(contexte_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return;
    pret_ = attendre([this] {
        const pa_context_state_t e = pa_context_get_state(contexte_);
        if (e == PA_CONTEXT_FAILED || e == PA_CONTEXT_TERMINATED)
            echec_ = true;
        return e == PA_CONTEXT_READY;
    });
}

ConversationPulse::~ConversationPulse()
{
    if (contexte_) {
        pa_context_disconnect(contexte_);
        pa_context_unref(contexte_);
    }
    if (boucle_)
        pa_mainloop_free(boucle_);
}

bool ConversationPulse::attendre(const std::function<bool()> &fini)
{
    if (!boucle_)
        return false;
    QElapsedTimer t;
    t.start();
    while (!fini() && !echec_) {
        const qint64 resteMs = delaiS * 1000 - t.elapsed();
        if (resteMs <= 0) {
            muet_ = true;
            return false;
        }
        // Asleep until the server says something or the time is up.
        if (pa_mainloop_prepare(boucle_, int(resteMs * 1000)) < 0 || pa_mainloop_poll(boucle_) < 0 ||
            pa_mainloop_dispatch(boucle_) < 0)
            return false;
    }
    return !echec_;
}

bool ConversationPulse::operation(pa_operation *o, const std::function<bool()> &fini)
{
    if (!o)
        return false;
    pa_operation_unref(o);
    return attendre(fini);
}

std::optional<ConversationPulse::Serveur> ConversationPulse::serveur()
{
    if (!pret_)
        return std::nullopt;
    struct Reponse {
        Serveur serveur;
        bool vue = false;
    } r;
    const bool lue = operation(pa_context_get_server_info(
                                   contexte_,
                                   [](pa_context *, const pa_server_info *i, void *d) {
                                       auto *r = static_cast<Reponse *>(d);
                                       if (i && i->default_sink_name)
                                           r->serveur.puits = i->default_sink_name;
                                       if (i && i->default_source_name)
                                           r->serveur.source = i->default_source_name;
                                       r->vue = true;
                                   },
                                   &r),
                               [&r] { return r.vue; });
    return lue ? std::optional(r.serveur) : std::nullopt;
}
