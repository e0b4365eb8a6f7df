#include "platform/audio/ServeurSon.h"

#include "platform/audio/ConversationPulse.h"

#include <QDeadlineTimer>

#include <mutex>

namespace {

constexpr int reposMs = 5000;

std::mutex verrou;
// Until when a server found mute is not asked again.
QDeadlineTimer muetJusqua(0);

} // namespace

namespace ServeurSon {

bool repond()
{
    {
        const std::lock_guard garde(verrou);
        if (!muetJusqua.hasExpired())
            return false;
    }
    ConversationPulse c("wexmoor-sonde");
    (void)c.serveur();
    if (!c.muet())
        return true;
    const std::lock_guard garde(verrou);
    muetJusqua.setRemainingTime(reposMs);
    return false;
}

QString raisonMuet()
{
    return QStringLiteral("le serveur de son ne répond pas (rien en %1 s)").arg(ConversationPulse::delaiS);
}

} // namespace ServeurSon
