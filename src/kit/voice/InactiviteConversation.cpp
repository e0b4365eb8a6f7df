#include "kit/voice/InactiviteConversation.h"

namespace InactiviteConversation {

QString phraseRaccroche()
{
    return QStringLiteral("Personne depuis un quart d'heure — je raccroche. Rappelle-moi quand tu veux.");
}

Geste geste(double silenceDepuis, bool historiqueVide, bool reponseActive, bool appelEnCours)
{
    if (reponseActive || appelEnCours)
        return Geste::rien;
    if (silenceDepuis >= raccrocheApres)
        return Geste::raccrocher;
    if (silenceDepuis >= videHistoriqueApres && !historiqueVide)
        return Geste::viderHistorique;
    return Geste::rien;
}

} // namespace InactiviteConversation
