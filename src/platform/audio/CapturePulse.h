#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

struct pa_context;
struct pa_sample_spec;
struct pa_stream;
struct pa_threaded_mainloop;

// A recording straight from one PulseAudio source, for the inputs QtMultimedia cannot open
// (a sink's monitor): 32-bit float frames at the rate and channel count asked, handed over on
// the thread that owns the object.
class CapturePulse final : public QObject {
    Q_OBJECT
public:
    CapturePulse(QByteArray source, int hz, int canaux);
    ~CapturePulse() override;

    // The most the sound server is given to open the recording, which is waited for on the
    // caller's thread: a stopped or swamped server would otherwise hold that thread for up to a minute.
    static constexpr std::chrono::milliseconds delaiServeur{5000};

    // Connects and starts recording; on failure, why, as a sentence for the user.
    std::optional<QString> demarrer();
    void arreter();

signals:
    void octets(const QByteArray &donnees);

private:
    std::optional<QString> connecter(const pa_sample_spec &format, const bool &passee);

    QByteArray source_;
    int hz_;
    int canaux_;
    pa_threaded_mainloop *boucle_ = nullptr;
    pa_context *contexte_ = nullptr;
    pa_stream *flux_ = nullptr;
};
