#pragma once

#include "platform/audio/Reechantillonneur.h"
#include "voice/VoiceDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CapturePulse;
class QAudioSource;
class QIODevice;

// One sample of a frame in any integer or float format, as a float in [-1, 1].
float echantillonFloat(const QAudioFormat &format, const unsigned char *trame, int canal);

// Channel 0 of any capture format as floats; a frame split between two reads is kept for the
// next one.
class Canal0 {
public:
    explicit Canal0(const QAudioFormat &format) : format_(format) {}
    std::vector<float> lire(const char *octets, qsizetype n);

private:
    QAudioFormat format_;
    QByteArray reste_;
};

// Any capture format to 16 kHz mono floats: channels averaged, the rate converted by one
// band-limited converter for the whole capture.
class Conversion16k {
public:
    explicit Conversion16k(const QAudioFormat &format);
    std::vector<float> convertir(const char *octets, qsizetype n);
    // The end of the capture: the last milliseconds the converter's filter holds.
    std::vector<float> vider() { return reechantillonneur_.vider(); }

private:
    QAudioFormat format_;
    QByteArray reste_; // bytes of an incomplete frame
    Reechantillonneur reechantillonneur_;
};

// The microphone on QtMultimedia: the chosen or the system's input, delivered to the tap as
// 16 kHz mono buffers of 1024 samples, or to the native tap as channel 0 of the device's own
// format (the device is then opened in that format). The system's input is the sound server's
// default source; one that QtMultimedia does not list (a sink's monitor), chosen or default, is
// recorded from PulseAudio directly.
class MicroQt final : public QObject, public MicroVoix {
    Q_OBJECT
public:
    static constexpr int tailleTampon = 1024;
    // The device a stored choice records from, read at each start: the settings' device list
    // decides it, so that the input the user picked there is the one heard here.
    using Resolveur = std::function<QAudioDevice(const QString &uid)>;

    // Without a resolver, the system's input whatever is chosen.
    explicit MicroQt(Resolveur resoudre = {});
    ~MicroQt() override;

    bool existe() const override;
    int canaux() const override;
    int hz() const override;
    bool enMarche() const override;
    std::optional<QString> demarrer() override;
    void arreter() override;
    void poserTap(std::function<void(const std::vector<float> &)> tampon) override;
    void poserTapNatif(std::function<void(const std::vector<float> &, int)> tampon) override;
    bool choisirEntree(const QString &uid) override;
    void vider() override;
    std::vector<float> recents(std::chrono::milliseconds duree) override;
    // The most `recents` keeps.
    static constexpr int recentsMax = 2 * 16000;

private:
    // What a capture records from: an input Qt opens, or a PulseAudio source by name.
    struct Cible {
        QAudioDevice qt;
        QByteArray pulse;
        QAudioFormat format; // of a PulseAudio source: its own rate and channels, as floats
        bool nulle() const { return qt.isNull() && pulse.isEmpty(); }
    };
    Cible cible() const;
    QAudioDevice appareil() const;
    QAudioFormat formatPour(const QAudioDevice &appareil) const;
    QAudioFormat formatOuvert(const Cible &c) const;
    void lire();
    void recevoir(const QByteArray &octets);
    void lireNatif(const QByteArray &octets);

    Resolveur resoudre_;
    QString uid_;
    std::unique_ptr<QAudioSource> source_;
    std::unique_ptr<CapturePulse> capturePulse_;
    QIODevice *flux_ = nullptr;
    std::unique_ptr<Conversion16k> conversion_;
    std::vector<float> accumule_;
    // The last `recentsMax` samples heard since the start, tap or not.
    std::deque<float> recents_;
    std::function<void(const std::vector<float> &)> tap_;
    QAudioFormat format_;
    std::unique_ptr<Canal0> canal0_;
    std::vector<float> accumuleNatif_;
    std::function<void(const std::vector<float> &, int)> tapNatif_;
};
