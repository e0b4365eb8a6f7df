#include "campaigns/MesureSpectre.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace MesureSpectre {

std::vector<float> echantillons(const TamponAudio &tampon)
{
    if (tampon.canaux < 1)
        return {};
    const qsizetype taille = tampon.format == TamponAudio::Format::float32 ? qsizetype(sizeof(float))
                             : tampon.format == TamponAudio::Format::int16 ? qsizetype(sizeof(qint16))
                                                                            : 0;
    if (taille == 0)
        return {};
    const qsizetype pas = taille * tampon.canaux;
    const qsizetype trames = tampon.octets.size() / pas;
    std::vector<float> sortie(size_t(trames), 0.0f);
    const char *d = tampon.octets.constData();
    for (qsizetype i = 0; i < trames; ++i) {
        if (tampon.format == TamponAudio::Format::float32) {
            std::memcpy(&sortie[size_t(i)], d + i * pas, sizeof(float));
        } else {
            qint16 s = 0;
            std::memcpy(&s, d + i * pas, sizeof(qint16));
            sortie[size_t(i)] = float(s) * (1.0f / 32768.0f);
        }
    }
    return sortie;
}

SpectreVoix mesurer(const std::vector<float> &x, double frequence)
{
    if (x.empty() || !(frequence > 0))
        return {};
    SpectreVoix r;
    for (float v : x)
        r.max = std::max(r.max, std::abs(v));
    if (double(r.max) < seuilSilence)
        return {r.max, 0, false};

    const double n = double(x.size());
    double energies[nombreBandes] = {};
    if (x.size() >= 2) {
        for (int i = 0; i < nombreBandes; ++i) {
            const double f = (i + 0.5) * frequence / (2.0 * nombreBandes);
            const double c = 2.0 * std::cos(2.0 * std::numbers::pi * f / frequence);
            double s1 = 0, s2 = 0;
            for (float v : x) {
                const double s = double(v) + c * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            const double puissance = s1 * s1 + s2 * s2 - c * s1 * s2;
            energies[i] = std::max(puissance, 0.0) / (n * n);
        }
    }
    const double plusForte = *std::max_element(std::begin(energies), std::end(energies));
    if (!(plusForte > 0))
        return {r.max, 0, false};
    r.bandes = int(std::count_if(std::begin(energies), std::end(energies),
                                 [&](double e) { return e >= plusForte / 100.0; }));
    r.ok = r.bandes >= 1;
    return r;
}

QString ligne(const QString &canal, const SpectreVoix &spectre)
{
    return QStringLiteral("voix-selftest result canal=") + canal + QStringLiteral(" max=") +
           QString::number(double(spectre.max), 'f', 4) + QStringLiteral(" bandes=") + QString::number(spectre.bandes) +
           QStringLiteral(" ok=") + (spectre.ok ? QStringLiteral("true") : QStringLiteral("false"));
}

QString lignePasDeLecteur()
{
    return QStringLiteral("voix-selftest result canal=") + QStringLiteral("grok") +
           QStringLiteral(" max=0.0000 bandes=0 ok=false raison=") + QStringLiteral("pas-de-lecteur");
}

} // namespace MesureSpectre
