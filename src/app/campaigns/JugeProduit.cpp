#include "campaigns/JugeProduit.h"

#include "campaigns/VerificateurProduit.h"

namespace JugeProduit {

VerdictProduit brut(const FaitsScenario &faits, bool dependCerveau)
{
    if (!faits.genreConnu)
        return {VerdictProduit::GenreInconnu{faits.detailVerite.value_or(QString())}};
    if (!faits.detailVerite)
        return {VerdictProduit::Ok{}};
    if (!faits.routeTrouvee)
        return {VerdictProduit::RouteAbsente{}};
    if (!faits.transcription.isEmpty() &&
        VerificateurProduit::plier(faits.transcription) != VerificateurProduit::plier(faits.dit))
        return {VerdictProduit::SttIncompris{VerificateurProduit::extrait(faits.transcription)}};
    if (dependCerveau && !faits.cerveauPresent)
        return {VerdictProduit::CerveauAbsent{}};
    return {VerdictProduit::VeriteNonAtteinte{*faits.detailVerite}};
}

VerdictProduit juger(const FaitsScenario &faits, const QString &attenduEchec, bool dependCerveau)
{
    VerdictProduit v = brut(faits, dependCerveau);
    if (attenduEchec.isEmpty())
        return v;
    if (attenduEchec == v.nom())
        return {VerdictProduit::EchecAttenduConfirme{attenduEchec}};
    if (v.estOk())
        return {VerdictProduit::EchecAttenduAbsent{attenduEchec}};
    return v;
}

} // namespace JugeProduit
