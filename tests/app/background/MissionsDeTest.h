#pragma once

#include "missions/Mission.h"

namespace wxtest {

// "Tâche <id>" in `etat`, with the given reason.
inline TacheCrew tacheDe(const QString &id, EtatTache etat, std::optional<QString> raison = std::nullopt)
{
    TacheCrew t = TacheCrew::nouvelle(QStringLiteral("Tâche ") + id, id);
    t.etat = etat;
    t.raison = std::move(raison);
    return t;
}

// "Mission <id>" holding `taches`, stored as `statut`.
inline Mission missionDe(const QString &id, QList<TacheCrew> taches, EtatMission statut = EtatMission::EnCours)
{
    Mission m = Mission::nouvelle(QStringLiteral("Mission ") + id, QStringLiteral("demande"), std::move(taches), {}, id);
    m.statut = statut;
    return m;
}

} // namespace wxtest
