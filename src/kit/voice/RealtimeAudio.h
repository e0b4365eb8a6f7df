#pragma once

#include <QByteArray>

#include <vector>

// Between microphone samples (floats, nominally -1 to 1) and the wire's audio: 16-bit signed
// little-endian PCM, mono, 24 kHz.
namespace RealtimeAudio {

inline constexpr double sampleRate = 24000;

// Linear interpolation, no filtering; empty for a rate that is not positive.
std::vector<float> resampleLinear(const std::vector<float> &echantillons, double de, double vers);
// Clamped to -32767..32767, rounded half away from zero.
QByteArray floatsToPCM16(const std::vector<float> &echantillons);
// Each value divided by 32768; a trailing odd byte is ignored.
std::vector<float> pcm16ToFloats(const QByteArray &octets);
// floatsToPCM16 of the samples resampled to 24 kHz.
QByteArray encode(const std::vector<float> &echantillons, double inputRate);

} // namespace RealtimeAudio
