#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>

// The audio turns of a voice campaign: WAV files as raw 16-bit 24 kHz mono PCM (little-endian,
// 48 bytes a millisecond), cut into base64 chunks for the realtime input buffer.
namespace AudioCampagneVoix {

struct Erreur {
    enum class Cas { fichierIllisible, formatRefuse, conversion };
    Cas cas = Cas::conversion;
    QString texte; // the path as received, or the conversion's detail

    bool operator==(const Erreur &) const = default;

    // "wav illisible: …", "wav au format refusé: …", "conversion audio: …"
    QString description() const;
};

std::expected<QByteArray, Erreur> pcm16_24k(const QString &wav);

// Consecutive pieces of `msParChunk` milliseconds (at least 1), the last one shorter.
QStringList chunksBase64(const QByteArray &pcm, int msParChunk);

} // namespace AudioCampagneVoix
