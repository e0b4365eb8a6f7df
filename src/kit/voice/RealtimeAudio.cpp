#include "kit/voice/RealtimeAudio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace RealtimeAudio {

QByteArray floatsToPCM16(const std::vector<float> &echantillons)
{
    QByteArray octets(qsizetype(echantillons.size()) * 2, Qt::Uninitialized);
    char *ecriture = octets.data();
    for (const float x : echantillons) {
        qint16 valeur;
        if (x >= 1.0f)
            valeur = 32767;
        else if (std::isnan(x))
            valeur = 0;
        else
            valeur = qint16(std::lround(double(std::max(x, -1.0f)) * 32767.0));
        qToLittleEndian(valeur, ecriture);
        ecriture += 2;
    }
    return octets;
}

std::vector<float> pcm16ToFloats(const QByteArray &octets)
{
    std::vector<float> echantillons(size_t(octets.size() / 2));
    const char *lecture = octets.constData();
    for (float &e : echantillons) {
        e = float(qFromLittleEndian<qint16>(lecture)) / 32768.0f;
        lecture += 2;
    }
    return echantillons;
}

} // namespace RealtimeAudio
