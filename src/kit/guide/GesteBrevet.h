#pragma once

#include <QString>

// The operator gestures the tutorial watches that the canvas and the voice pilot report.
enum class GesteBrevet {
    plateauRange,
    vedettePosee,
    regardPorte,
    carteRetournee,
    consigneDonnee,
    etatDemande,
    webOuvert,
    ecranLu
};

namespace OrigineRangement {

// A tidy asked for by the operator: the layout reason begins with "tidy" or "plan-".
inline bool parLOperateur(const QString &raison)
{
    return raison.startsWith(QLatin1StringView("tidy")) || raison.startsWith(QLatin1StringView("plan-"));
}

} // namespace OrigineRangement
