#pragma once

#include <QByteArray>

#include <vector>

// Between microphone samples (floats, nominally -1 to 1) and the wire's audio: 16-bit signed
// little-endian PCM, mono, 24 kHz. The microphone's rate is converted before, by the capture's
// own converter (platform/audio/Reechantillonneur.h).
namespace RealtimeAudio {

inline constexpr double sampleRate = 24000;

// Clamped to -32767..32767, rounded half away from zero.
QByteArray floatsToPCM16(const std::vector<float> &echantillons);
// Each value divided by 32768; a trailing odd byte is ignored.
std::vector<float> pcm16ToFloats(const QByteArray &octets);

} // namespace RealtimeAudio
