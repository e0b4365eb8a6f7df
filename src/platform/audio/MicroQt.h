#pragma once

#include "voice/VoiceDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QObject>

#include <memory>
#include <vector>

class QAudioSource;
class QIODevice;

// Any capture format to 16 kHz mono floats: channels averaged, rate converted by linear
// interpolation that carries its position from one chunk to the next.
class Conversion16k {
public:
    explicit Conversion16k(const QAudioFormat &format);
    std::vector<float> convertir(const char *octets, qsizetype n);

private:
    float echantillon(const unsigned char *trame, int canal) const;

    QAudioFormat format_;
    QByteArray reste_;        // bytes of an incomplete frame
    double position_ = 0;     // next output instant, in input frames from `precedent_`
    float precedent_ = 0;     // last mono frame of the previous chunk
    bool amorce_ = false;
};

// The microphone on QtMultimedia: the chosen or the system's input, delivered to the tap as
// 16 kHz mono buffers of 1024 samples.
class MicroQt final : public QObject, public MicroVoix
{
    Q_OBJECT
public:
    static constexpr int tailleTampon = 1024;

    MicroQt();
    ~MicroQt() override;

    bool existe() const override;
    int canaux() const override;
    int hz() const override;
    bool enMarche() const override;
    std::optional<QString> demarrer() override;
    void arreter() override;
    void poserTap(std::function<void(const std::vector<float> &)> tampon) override;
    bool choisirEntree(const QString &uid) override;

private:
    QAudioDevice appareil() const;
    QAudioFormat formatPour(const QAudioDevice &appareil) const;
    void lire();

    QByteArray uid_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice *flux_ = nullptr;
    std::unique_ptr<Conversion16k> conversion_;
    std::vector<float> accumule_;
    std::function<void(const std::vector<float> &)> tap_;
};
