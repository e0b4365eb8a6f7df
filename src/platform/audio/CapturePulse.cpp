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

std::optional<QString> CapturePulse::demarrer()
{
    if (boucle_)
        return std::nullopt;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(hz_), uint8_t(canaux_)};
    if (!pa_sample_spec_valid(&spec))
        return QStringLiteral("format %1 Hz / %2 canaux refusé").arg(hz_).arg(canaux_);
    boucle_ = pa_threaded_mainloop_new();
    if (!boucle_)
        return QStringLiteral("PulseAudio indisponible");
    contexte_ = pa_context_new(pa_threaded_mainloop_get_api(boucle_), "Wexmoor");
    const auto reveiller = [](pa_context *, void *b) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(b), 0);
    };
    pa_context_set_state_callback(contexte_, reveiller, boucle_);
    if (pa_context_connect(contexte_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        pa_threaded_mainloop_start(boucle_) < 0) {
        const QString e = QString::fromUtf8(pa_strerror(pa_context_errno(contexte_)));
        arreter();
        return e;
    }
    pa_threaded_mainloop_lock(boucle_);
    for (;;) {
        const pa_context_state_t e = pa_context_get_state(contexte_);
        if (e == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(e)) {
            const QString erreur = QString::fromUtf8(pa_strerror(pa_context_errno(contexte_)));
            pa_threaded_mainloop_unlock(boucle_);
            arreter();
            return erreur;
        }
        pa_threaded_mainloop_wait(boucle_);
    }
    flux_ = pa_stream_new(contexte_, "micro", &spec, nullptr);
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
    const bool connecte =
        flux_ && pa_stream_connect_record(flux_, source_.isEmpty() ? nullptr : source_.constData(), &attr,
                                          PA_STREAM_ADJUST_LATENCY) == 0;
    QString erreur;
    while (connecte) {
        const pa_stream_state_t e = pa_stream_get_state(flux_);
        if (e == PA_STREAM_READY)
            break;
        if (!PA_STREAM_IS_GOOD(e)) {
            erreur = QString::fromUtf8(pa_strerror(pa_context_errno(contexte_)));
            break;
        }
        pa_threaded_mainloop_wait(boucle_);
    }
    if (!connecte)
        erreur = QString::fromUtf8(pa_strerror(pa_context_errno(contexte_)));
    pa_threaded_mainloop_unlock(boucle_);
    if (!erreur.isEmpty()) {
        arreter();
        return erreur;
    }
    return std::nullopt;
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
