#include "campaigns/PiloteCampagneVoix.h"

#include "campaigns/HorlogesCampagne.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

PiloteCampagneReel::PiloteCampagneReel(std::shared_ptr<HorlogeCampagne> horloge, double pas)
    : horloge_(std::move(horloge)), pas(pas)
{
}

bool PiloteCampagneReel::attendre(double timeout, const std::function<void()> &pendant,
                                  const std::function<bool()> &condition)
{
    const qint64 ms = std::isfinite(timeout) && timeout > 0 ? qint64(std::llround(timeout * 1000)) : 0;
    const QDeadlineTimer echeance(ms);
    while (!echeance.hasExpired()) {
        if (condition())
            return true;
        if (pendant)
            pendant();
        laisserPasser(pas);
    }
    return condition();
}

void PiloteCampagneReel::laisserPasser(double secondes)
{
    QEventLoop boucle;
    QTimer::singleShot(std::chrono::milliseconds(qint64(std::llround(std::max(secondes, 0.0) * 1000))), &boucle,
                       &QEventLoop::quit);
    boucle.exec();
}
