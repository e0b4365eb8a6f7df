#include "kit/voice/FenetreLecture.h"

#include <algorithm>

void FenetreLecture::planifier(double echantillons, double maintenant, double frequence)
{
    if (echantillons > 0 && frequence > 0)
        finDeLecture = echantillons / frequence + std::max(maintenant, finDeLecture);
}

bool FenetreLecture::audible(double maintenant) const
{
    return finDeLecture > 0 && maintenant < finDeLecture + queueEchoSecondes;
}
