#include "voicesettings/Vumetre.h"

#include "shell/Traduction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

double suivant(double affiche, double mesure)
{
    return std::max(affiche * decroissance, mesure);
}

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

QList<float> Vumetre::mesurer(QByteArrayView lu, const Format &format, std::vector<float> &tampon)
{
    QList<float> niveaux;
    const int canaux = std::max(1, format.canaux);
    // A sample is read whole: never fewer bytes than the type it is read as.
    const int octets = std::max(format.octets, format.flottant ? int(sizeof(float)) : int(sizeof(qint16)));
    const qsizetype trames = lu.size() / (qsizetype(octets) * canaux);
    for (qsizetype i = 0; i < trames; ++i) {
        const char *p = lu.data() + i * octets * canaux;
        float x;
        if (format.flottant)
            std::memcpy(&x, p, sizeof x);
        else {
            qint16 s;
            std::memcpy(&s, p, sizeof s);
            x = float(s) / 32768.f;
        }
        tampon.push_back(x);
        if (qsizetype(tampon.size()) == trame) {
            niveaux.push_back(niveau(tampon.data(), trame));
            tampon.clear();
        }
    }
    return niveaux;
}
