#include "missions/MachineTache.h"

#include <array>

namespace MachineTache {

namespace {

using E = EtatTache;

// Built once, on first use; a function-local static is initialised once even under threads.
const std::array<QList<EtatTache>, 8> &table()
{
    static const std::array<QList<EtatTache>, 8> t = {
        QList<EtatTache>{E::Revendiquee, E::Annulee},                                          // enAttente
        QList<EtatTache>{E::EnAttente, E::Active, E::BesoinHumain, E::RateLimited, E::Annulee}, // revendiquee
        QList<EtatTache>{E::EnAttente, E::BesoinHumain, E::RateLimited, E::EnRevue, E::Terminee,
                         E::Annulee},                                                          // active
        QList<EtatTache>{E::EnAttente, E::Active, E::EnRevue, E::Annulee},                     // besoinHumain
        QList<EtatTache>{E::EnAttente, E::Active, E::Annulee},                                 // rateLimited
        QList<EtatTache>{E::Active, E::BesoinHumain, E::Terminee, E::Annulee},                 // enRevue
        QList<EtatTache>{},                                                                    // terminee
        QList<EtatTache>{E::EnAttente},                                                        // annulee
    };
    return t;
}

} // namespace

const QList<EtatTache> &permises(EtatTache depuis)
{
    return table()[std::size_t(depuis)];
}

bool autorisee(EtatTache depuis, EtatTache vers)
{
    return depuis != vers && permises(depuis).contains(vers);
}

} // namespace MachineTache
