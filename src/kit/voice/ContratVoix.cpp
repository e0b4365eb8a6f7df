#include "kit/voice/ContratVoix.h"

QJsonArray ContratVoix::outilsJSON() const
{
    QJsonArray tableau;
    for (const OutilVoix &outil : outils)
        tableau.append(outil.json());
    return tableau;
}
