#include "kit/voice/FenetreHautParleur.h"

#include <QDateTime>

namespace {
constexpr double frequence = 24000;
}

double FenetreHautParleur::maintenant()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void FenetreHautParleur::planifier(qint64 echantillons)
{
    const QMutexLocker garde(&verrou);
    fenetre.planifier(double(echantillons), maintenant(), frequence);
}

void FenetreHautParleur::vider()
{
    const QMutexLocker garde(&verrou);
    fenetre.vider();
}

bool FenetreHautParleur::parleEncore() const
{
    const QMutexLocker garde(&verrou);
    return fenetre.audible(maintenant());
}

double FenetreHautParleur::restantSecondes() const
{
    const QMutexLocker garde(&verrou);
    return fenetre.restantSecondes(maintenant());
}
