#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// What the speaker self-test measured of the sound it made.
struct SpectreVoix {
    float max = 0;  // the largest absolute sample value
    int bandes = 0; // how many of the 16 bands reach a hundredth of the strongest one's energy
    bool ok = false;

    bool operator==(const SpectreVoix &) const = default;
};

// One buffer of interleaved PCM as a sound source hands it over.
struct TamponAudio {
    enum class Format { float32, int16, autre };
    Format format = Format::float32;
    int canaux = 1;
    int frequence = 0;
    QByteArray octets; // native byte order

    bool operator==(const TamponAudio &) const = default;
};

namespace MesureSpectre {

inline constexpr int nombreBandes = 16;
// Below this peak the sound is taken as silence.
inline constexpr double seuilSilence = 0.0001;

// The first channel as floats: 16-bit samples scaled by 1/32768; other formats give none.
std::vector<float> echantillons(const TamponAudio &tampon);
// Level and spread over 16 equal bands from 0 to half the rate (Goertzel at each band's centre).
SpectreVoix mesurer(const std::vector<float> &echantillons, double frequence);
QString ligne(const QString &canal, const SpectreVoix &spectre);
// The HTTP voice made no player to listen to.
QString lignePasDeLecteur();

} // namespace MesureSpectre
