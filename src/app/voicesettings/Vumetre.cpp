#include "voicesettings/Vumetre.h"

#include "shell/Traduction.h"

#include <algorithm>
#include <cmath>

namespace Vumetre {

float niveau(const float *echantillons, qsizetype trames, int pas)
{
    if (trames <= 0)
        return 0.f;
    float somme = 0.f;
    for (qsizetype i = 0; i < trames; ++i) {
        const float x = echantillons[i * pas];
        somme += x * x;
    }
    return std::min(std::sqrt(somme / float(trames)) * 12.f, 1.f);
}

double suivant(double affiche, double mesure) { return std::max(affiche * decroissance, mesure); }

QString etiquette(double n)
{
    if (n < 0.02)
        return L(QStringLiteral("silence — le micro n'entend rien"));
    if (n < 0.12)
        return L(QStringLiteral("faible — parlez un peu plus fort"));
    if (n < 0.75)
        return L(QStringLiteral("bon niveau"));
    return L(QStringLiteral("saturé — éloignez-vous du micro"));
}

int allumes(double n)
{
    if (std::isnan(n))
        return 0;
    if (n >= 1.0)
        return segments;
    const double r = std::round(segments * std::max(n, 0.0));
    return std::clamp(int(r), 0, segments);
}

} // namespace Vumetre
