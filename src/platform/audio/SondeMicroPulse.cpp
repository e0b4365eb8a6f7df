#include "platform/audio/SondeMicroPulse.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

#include <unistd.h>

namespace {

struct Sonde {
    pa_mainloop *boucle = nullptr;
    pa_context *contexte = nullptr;
    QByteArray sourceParDefaut;
    uint32_t indexSource = PA_INVALID_INDEX;
    bool infoServeur = false;
    bool infoSource = false;
    bool sorties = false;
    bool echec = false;
    bool autrui = false;
};

// The main loop of a short conversation with the server: a second at most, never blocking.
bool attendre(Sonde &s, const std::function<bool()> &fini)
{
    QElapsedTimer t;
    t.start();
    while (!fini() && !s.echec) {
        if (t.elapsed() > 1000)
            return false;
        if (pa_mainloop_iterate(s.boucle, 0, nullptr) < 0)
            return false;
        if (!fini())
            usleep(2000);
    }
    return !s.echec;
}

} // namespace

std::optional<bool> microPrisParAutrui()
{
    Sonde s;
    s.boucle = pa_mainloop_new();
    if (!s.boucle)
        return std::nullopt;
    s.contexte = pa_context_new(pa_mainloop_get_api(s.boucle), "wexmoor-courtoisie");
    std::optional<bool> reponse;
    if (s.contexte && pa_context_connect(s.contexte, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const bool pret = attendre(s, [&s] {
            const pa_context_state_t e = pa_context_get_state(s.contexte);
            if (e == PA_CONTEXT_FAILED || e == PA_CONTEXT_TERMINATED)
                s.echec = true;
            return e == PA_CONTEXT_READY;
        });
        if (pret) {
            pa_operation *o = pa_context_get_server_info(
                s.contexte,
                [](pa_context *, const pa_server_info *i, void *d) {
                    auto *s = static_cast<Sonde *>(d);
                    if (i && i->default_source_name)
                        s->sourceParDefaut = i->default_source_name;
                    s->infoServeur = true;
                },
                &s);
            if (o)
                pa_operation_unref(o);
            if (o && attendre(s, [&s] { return s.infoServeur; }) && !s.sourceParDefaut.isEmpty()) {
                o = pa_context_get_source_info_by_name(
                    s.contexte, s.sourceParDefaut.constData(),
                    [](pa_context *, const pa_source_info *i, int fin, void *d) {
                        auto *s = static_cast<Sonde *>(d);
                        if (i)
                            s->indexSource = i->index;
                        if (fin)
                            s->infoSource = true;
                    },
                    &s);
                if (o)
                    pa_operation_unref(o);
                if (o && attendre(s, [&s] { return s.infoSource; }) && s.indexSource != PA_INVALID_INDEX) {
                    o = pa_context_get_source_output_info_list(
                        s.contexte,
                        [](pa_context *, const pa_source_output_info *i, int fin, void *d) {
                            auto *s = static_cast<Sonde *>(d);
                            if (fin) {
                                s->sorties = true;
                                return;
                            }
                            if (!i || i->source != s->indexSource || i->corked)
                                return;
                            const char *pid = pa_proplist_gets(i->proplist, PA_PROP_APPLICATION_PROCESS_ID);
                            if (!pid || QByteArray(pid).toLongLong() != qint64(getpid()))
                                s->autrui = true;
                        },
                        &s);
                    if (o)
                        pa_operation_unref(o);
                    if (o && attendre(s, [&s] { return s.sorties; }))
                        reponse = s.autrui;
                }
            }
        }
        pa_context_disconnect(s.contexte);
    }
    if (s.contexte)
        pa_context_unref(s.contexte);
    pa_mainloop_free(s.boucle);
    return reponse;
}
