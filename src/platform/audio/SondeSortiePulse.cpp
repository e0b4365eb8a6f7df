#include "platform/audio/SondeSortiePulse.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

#include <unistd.h>

namespace {

struct Sonde {
    pa_mainloop *boucle = nullptr;
    pa_context *contexte = nullptr;
    QByteArray puitParDefaut;
    bool infoServeur = false;
    bool infoPuits = false;
    bool echec = false;
    std::optional<SortieParDefaut> sortie;
};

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

QString propriete(pa_proplist *p, const char *cle)
{
    const char *v = p ? pa_proplist_gets(p, cle) : nullptr;
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace

std::optional<SortieParDefaut> sortieParDefaut()
{
    Sonde s;
    s.boucle = pa_mainloop_new();
    if (!s.boucle)
        return std::nullopt;
    s.contexte = pa_context_new(pa_mainloop_get_api(s.boucle), "wexmoor-sortie");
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
                    if (i && i->default_sink_name)
                        s->puitParDefaut = i->default_sink_name;
                    s->infoServeur = true;
                },
                &s);
            if (o)
                pa_operation_unref(o);
            if (o && attendre(s, [&s] { return s.infoServeur; }) && !s.puitParDefaut.isEmpty()) {
                o = pa_context_get_sink_info_by_name(
                    s.contexte, s.puitParDefaut.constData(),
                    [](pa_context *, const pa_sink_info *i, int fin, void *d) {
                        auto *s = static_cast<Sonde *>(d);
                        if (i)
                            s->sortie = SortieParDefaut{QString::fromUtf8(i->description ? i->description : ""),
                                                        propriete(i->proplist, PA_PROP_DEVICE_FORM_FACTOR),
                                                        propriete(i->proplist, PA_PROP_DEVICE_BUS),
                                                        propriete(i->proplist, PA_PROP_DEVICE_CLASS)};
                        if (fin)
                            s->infoPuits = true;
                    },
                    &s);
                if (o)
                    pa_operation_unref(o);
                if (o)
                    attendre(s, [&s] { return s.infoPuits; });
            }
        }
        pa_context_disconnect(s.contexte);
    }
    if (s.contexte)
        pa_context_unref(s.contexte);
    pa_mainloop_free(s.boucle);
    return s.sortie;
}
