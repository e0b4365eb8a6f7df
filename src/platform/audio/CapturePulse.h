#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

struct pa_context;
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

    // Connects and starts recording; the server's error on failure.
    std::optional<QString> demarrer();
    void arreter();

signals:
    void octets(const QByteArray &donnees);

private:
    QByteArray source_;
    int hz_;
    int canaux_;
    pa_threaded_mainloop *boucle_ = nullptr;
    pa_context *contexte_ = nullptr;
    pa_stream *flux_ = nullptr;
};
