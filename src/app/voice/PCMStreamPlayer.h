#pragma once

#include "settings/SonsEvenements.h"
#include "voice/VoiceDevices.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QAudioSink;
class QMediaDevices;
class QIODevice;

// Speech that arrives as a stream of raw chunks, played as they come so that the first chunk
// is heard at once: the default output device, mono at the given rate, fed in push mode.
class PCMStreamPlayer final : public QObject, public LecteurPCM
{
    Q_OBJECT
public:
    // The volume is the channel's, as it stands now: later changes do not reach this player.
    PCMStreamPlayer(int frequence, SonsEvenements::Canal canal);
    ~PCMStreamPlayer() override;

    // Signed 16-bit little-endian mono to floats in [-1, 1); a trailing odd byte is ignored.
    static std::vector<float> depuisInt16LE(const QByteArray &octets);

    std::optional<QString> demarrer() override;
    bool enMarche() const override;
    // Dropped while the player is stopped.
    void planifier(const std::vector<float> &echantillons) override;
    void arreter() override;

    // What goes to the device, at this player's volume, as it is written; an empty function
    // removes it. Nothing changes for the sound.
    using Tap = std::function<void(const std::vector<float> &echantillons, int frequence)>;
    void poserTap(Tap tap) { tap_ = std::move(tap); }
    bool tapPose() const { return static_cast<bool>(tap_); }

private:
    void pousser();
    void taper(const QByteArray &ecrits);
    void routeChangee();

    int frequence_;
    double volume_;
    std::unique_ptr<QAudioSink> sortie_;
    // Watched from the first start: made earlier, on a mute sound server, it would wait there.
    QMediaDevices *appareils_ = nullptr;
    QIODevice *flux_ = nullptr;
    // 16-bit samples waiting for room in the device's buffer.
    QByteArray enAttente_;
    QTimer pompe_;
    Tap tap_;
};
