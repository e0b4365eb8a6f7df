#include "platform/audio/CapturePulse.h"

#include <pulse/pulseaudio.h>

#include <QMetaObject>

CapturePulse::CapturePulse(QByteArray source, int hz, int canaux)
    : source_(std::move(source)), hz_(hz), canaux_(canaux)
{
}

CapturePulse::~CapturePulse()
{
    arreter();
}

namespace {

// The deadline of one connection, raised by a timer of the server's own loop, which wakes the
// thread waiting on it.
struct Echeance {
    pa_threaded_mainloop *boucle;
    bool passee = false;
};

QString erreurServeur(pa_context *c)
{
    return QStringLiteral("le serveur de son refuse le micro (%1)")
        .arg(QString::fromUtf8(pa_strerror(pa_context_errno(c))));
}

} // namespace

std::optional<QString> CapturePulse::demarrer()
{
    if (boucle_)
        return std::nullopt;
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, uint32_t(hz_), uint8_t(canaux_)};
    if (!pa_sample_spec_valid(&format))
        return QStringLiteral("format %1 Hz / %2 canaux refusé").arg(hz_).arg(canaux_);
    boucle_ = pa_threaded_mainloop_new();
    if (!boucle_)
        return QStringLiteral("PulseAudio indisponible");
    contexte_ = pa_context_new(pa_threaded_mainloop_get_api(boucle_), "Wexmoor");
    if (!contexte_) {
        arreter();
        return QStringLiteral("PulseAudio indisponible");
    }
    const auto reveiller = [](pa_context *, void *b) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(b), 0);
    };
    pa_context_set_state_callback(contexte_, reveiller, boucle_);
    if (pa_context_connect(contexte_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(boucle_) < 0) {
        const QString e = erreurServeur(contexte_);
        arreter();
        return e;
    }
    pa_threaded_mainloop_lock(boucle_);
    Echeance echeance{boucle_};
    pa_time_event *minuterie = pa_context_rttime_new(
        contexte_, pa_rtclock_now() + pa_usec_t(delaiServeur.count()) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *e) {
            auto *echeance = static_cast<Echeance *>(e);
            echeance->passee = true;
            pa_threaded_mainloop_signal(echeance->boucle, 0);
        },
        &echeance);
    std::optional<QString> erreur = minuterie ? connecter(format, echeance.passee)
                                              : std::optional(QStringLiteral("PulseAudio indisponible"));
    if (minuterie)
        pa_threaded_mainloop_get_api(boucle_)->time_free(minuterie);
    pa_threaded_mainloop_unlock(boucle_);
    if (erreur) {
        arreter();
        return erreur;
    }
    return std::nullopt;
}

// With the loop's lock held; gives up once `passee` is raised.
std::optional<QString> CapturePulse::connecter(const pa_sample_spec &format, const bool &passee)
{
    const QString muet = QStringLiteral("le serveur de son ne répond pas (rien en %1 s)")
                             .arg(std::chrono::duration_cast<std::chrono::seconds>(delaiServeur).count());
    for (;;) {
        const pa_context_state_t e = pa_context_get_state(contexte_);
        if (e == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(e))
            return erreurServeur(contexte_);
        if (passee)
            return muet;
        pa_threaded_mainloop_wait(boucle_);
    }
    flux_ = pa_stream_new(contexte_, "micro", &format, nullptr);
    if (!flux_)
        return erreurServeur(contexte_);
    pa_stream_set_state_callback(
        flux_,
        [](pa_stream *, void *b) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(b), 0); },
        boucle_);
    // Runs on the server loop's thread: the bytes travel to the owner's thread by event, and an
    // object gone meanwhile takes its pending events with it.
    pa_stream_set_read_callback(
        flux_,
        [](pa_stream *s, size_t, void *moi) {
            const void *donnees = nullptr;
            size_t n = 0;
            while (pa_stream_readable_size(s) > 0 && pa_stream_peek(s, &donnees, &n) == 0 && n > 0) {
                // A hole in the stream reads as silence.
                QByteArray b = donnees ? QByteArray(static_cast<const char *>(donnees), qsizetype(n))
                                       : QByteArray(qsizetype(n), 0);
                pa_stream_drop(s);
                auto *capture = static_cast<CapturePulse *>(moi);
                QMetaObject::invokeMethod(
                    capture, [capture, b = std::move(b)] { emit capture->octets(b); }, Qt::QueuedConnection);
            }
        },
        this);
    // Reads of about 1024 frames, as a microphone buffer.
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = uint32_t(1024 * canaux_ * sizeof(float));
    if (pa_stream_connect_record(flux_, source_.isEmpty() ? nullptr : source_.constData(), &attr,
                                 PA_STREAM_ADJUST_LATENCY) != 0)
        return erreurServeur(contexte_);
    for (;;) {
        const pa_stream_state_t e = pa_stream_get_state(flux_);
        if (e == PA_STREAM_READY)
            return std::nullopt;
        if (!PA_STREAM_IS_GOOD(e))
            return erreurServeur(contexte_);
        if (passee)
            return muet;
        pa_threaded_mainloop_wait(boucle_);
    }
}

void CapturePulse::arreter()
{
    if (!boucle_)
        return;
    pa_threaded_mainloop_lock(boucle_);
    if (flux_) {
        pa_stream_set_read_callback(flux_, nullptr, nullptr);
        pa_stream_set_state_callback(flux_, nullptr, nullptr);
        pa_stream_disconnect(flux_);
        pa_stream_unref(flux_);
        flux_ = nullptr;
    }
    if (contexte_) {
        pa_context_set_state_callback(contexte_, nullptr, nullptr);
        pa_context_disconnect(contexte_);
        pa_context_unref(contexte_);
        contexte_ = nullptr;
    }
    pa_threaded_mainloop_unlock(boucle_);
    pa_threaded_mainloop_stop(boucle_);
    pa_threaded_mainloop_free(boucle_);
    boucle_ = nullptr;
}
