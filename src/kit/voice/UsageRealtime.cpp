#include "kit/voice/UsageRealtime.h"

#include <cmath>

void UsageRealtime::ajouter(const TourRealtime &tour)
{
    ++tours;
    total.texteEntreeNonCache += tour.texteEntreeNonCache;
    total.audioEntreeNonCache += tour.audioEntreeNonCache;
    total.entreeCachee += tour.entreeCachee;
    total.texteSortie += tour.texteSortie;
    total.audioSortie += tour.audioSortie;
}

double UsageRealtime::cout(const TarifRealtime &tarif) const
{
    const auto terme = [](qint64 jetons, double prix) { return double(jetons) / 1'000'000.0 * prix; };
    return terme(total.texteEntreeNonCache, tarif.texteEntree) +
           terme(total.audioEntreeNonCache, tarif.audioEntree) +
           terme(total.entreeCachee, tarif.entreeCachee) + terme(total.texteSortie, tarif.texteSortie) +
           terme(total.audioSortie, tarif.audioSortie);
}

QString UsageRealtime::ligne(double dureeSecondes, const TarifRealtime &tarif) const
{
    const qint64 minutes = qint64(std::trunc(dureeSecondes / 60.0));
    const qint64 secondes = qint64(std::trunc(std::fmod(dureeSecondes, 60.0)));
    const QString duree = minutes >= 1 ? QStringLiteral("%1 min %2 s").arg(minutes).arg(secondes)
                                       : QStringLiteral("%1 s").arg(secondes);
    return QStringLiteral("Conversation — %1 · %2 tours · ~%3 $")
        .arg(duree)
        .arg(tours)
        .arg(cout(tarif), 0, 'f', 4);
}
