#pragma once

#include <QString>

#include <optional>

// Where a crew task stands. Saved by its raw value; changed only through TacheCrew::appliquer.
enum class EtatTache { EnAttente, Revendiquee, Active, BesoinHumain, RateLimited, EnRevue, Terminee, Annulee };

QString toRaw(EtatTache etat);
std::optional<EtatTache> etatTacheFromRaw(const QString &raw); // exact raw value only
// In the interface language, at each call.
QString libelle(EtatTache etat);

namespace EtatsTache {
inline constexpr EtatTache tous[] = {EtatTache::EnAttente,    EtatTache::Revendiquee, EtatTache::Active,
                                     EtatTache::BesoinHumain, EtatTache::RateLimited, EtatTache::EnRevue,
                                     EtatTache::Terminee,     EtatTache::Annulee};
}
