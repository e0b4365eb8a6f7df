#include "campaigns/EtatObserve.h"

#include <algorithm>

namespace {

QString trieEtJoint(QStringList liste)
{
    std::sort(liste.begin(), liste.end());
    return liste.join(u',');
}

} // namespace

QStringList EtatObserve::empreinteAction() const
{
    QStringList noms;
    for (const SessionObservee &s : sessions)
        noms << s.nom;
    return {
        trieEtJoint(noms),
        vedette,
        agrandie,
        plan,
        fichiersOuverte ? QStringLiteral("1") : QStringLiteral("0"),
        fichiersAgent,
        fichiersSelection,
        trieEtJoint(cartesFichiers),
        trieEtJoint(missions),
        trieEtJoint(approbations),
        trieEtJoint(refus),
        trieEtJoint(skillsActives),
        ordreMusique,
        theme,
        trieEtJoint(documents),
        trieEtJoint(recettes),
    };
}
