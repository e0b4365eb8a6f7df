#include "campaigns/SelftestVoixCollecte.h"

#include "campaigns/MesureSpectre.h"

#include <algorithm>
#include <cmath>

void CollecteurEchantillons::ajouter(const TamponAudio &tampon)
{
    ajouter(MesureSpectre::echantillons(tampon), tampon.frequence);
}

void CollecteurEchantillons::ajouter(const std::vector<float> &echantillons, int frequence)
{
    if (echantillons.empty())
        return;
    const std::lock_guard garde(verrou_);
    if (frequence_ == 0)
        frequence_ = frequence;
    // The buffer that crosses the limit goes in whole.
    if (qsizetype(tampon_.size()) < capacite)
        tampon_.insert(tampon_.end(), echantillons.begin(), echantillons.end());
}

qsizetype CollecteurEchantillons::compte() const
{
    const std::lock_guard garde(verrou_);
    return qsizetype(tampon_.size());
}

std::vector<float> CollecteurEchantillons::echantillons(int *frequence) const
{
    const std::lock_guard garde(verrou_);
    if (frequence)
        *frequence = frequence_;
    return tampon_;
}

namespace {

// "inf" reads as a number too; a wait that never ends would never print its line.
qint64 dureeMs(double secondes)
{
    return std::isfinite(secondes) ? qint64(std::llround(std::min(secondes, 86400.0) * 1000.0)) : 12000;
}

} // namespace

AttenteCollecte::AttenteCollecte(qint64 debutMs, double dureeSecondes)
    : echeance_(debutMs + std::max(plusCourteMs, dureeMs(dureeSecondes)))
    , dernierChangement_(debutMs)
{
}

bool AttenteCollecte::finie(qint64 maintenantMs, qsizetype compte)
{
    const bool echue = maintenantMs >= echeance_;
    if (compte != vu_) {
        dernierChangement_ = maintenantMs;
        vu_ = compte;
        return echue;
    }
    if (vu_ != 0 && maintenantMs - dernierChangement_ >= calmeMs)
        return true;
    return echue;
}
