#pragma once

#include <QString>

#include <optional>

// Where a mission stands. The three stop states are set by a stop and never derived.
enum class EtatMission { Planifiee, EnCours, BesoinHumain, Terminee, Annulee, ArretTemps, ArretBlocage };

QString toRaw(EtatMission etat);
std::optional<EtatMission> etatMissionFromRaw(const QString &raw); // exact raw value only
// In the interface language, at each call.
QString libelle(EtatMission etat);

namespace EtatsMission {
inline constexpr EtatMission tous[] = {EtatMission::Planifiee, EtatMission::EnCours,    EtatMission::BesoinHumain,
                                       EtatMission::Terminee,  EtatMission::Annulee,    EtatMission::ArretTemps,
                                       EtatMission::ArretBlocage};
}
