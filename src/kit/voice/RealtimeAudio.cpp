#include "kit/voice/RealtimeAudio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace RealtimeAudio {

std::vector<float> resampleLinear(const std::vector<float> &s, double de, double vers)
{
    if (!(de > 0) || !(vers > 0) || s.empty())
        return {};
    if (std::abs(de - vers) < 0.5)
        return s;
    const double r = vers / de;
    const double longueur = std::floor(r * double(s.size()));
    if (!(longueur >= 1))
        return {};
    const size_t dernier = s.size() - 1;
    std::vector<float> sortie(static_cast<size_t>(longueur));
    for (size_t i = 0; i < sortie.size(); ++i) {
        const double p = double(i) / r;
        const double k = std::floor(p);
        const size_t premier = std::min(dernier, static_cast<size_t>(k));
        const size_t second = std::min(dernier, static_cast<size_t>(k) + 1);
        const float fraction = float(p - k);
        sortie[i] = s[premier] + (s[second] - s[premier]) * fraction;
    }
    return sortie;
}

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

QByteArray encode(const std::vector<float> &echantillons, double inputRate)
{
    return floatsToPCM16(resampleLinear(echantillons, inputRate, sampleRate));
}

} // namespace RealtimeAudio
