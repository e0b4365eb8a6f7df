#include "kit/voice/ProfilEcouteVoix.h"

#include <algorithm>

ProfilEcouteVoix ProfilEcouteVoix::casque()
{
    return {55, 900, false, QStringLiteral("casque")};
}

ProfilEcouteVoix ProfilEcouteVoix::hautParleurs()
{
    return {65, 1400, true, QStringLiteral("haut-parleurs")};
}

ProfilEcouteVoix ProfilEcouteVoix::pour(bool casquePrive)
{
    return casquePrive ? casque() : hautParleurs();
}

double ProfilEcouteVoix::seuil() const
{
    // A division, not a product by 0.01: 55 / 100.0 is the double nearest 0.55 and is
    // written "0.55", where 55 * 0.01 would be written 0.55000000000000004.
    return std::max(seuilPourCent, 0) / 100.0;
}

QJsonObject ProfilEcouteVoix::detectionDeTourJSON() const
{
    return {
        {QStringLiteral("type"), QStringLiteral("server_vad")},
        {QStringLiteral("threshold"), seuil()},
        {QStringLiteral("prefix_padding_ms"), 300},
        {QStringLiteral("silence_duration_ms"), silenceFinDeTourMS},
        {QStringLiteral("create_response"), true},
        {QStringLiteral("interrupt_response"), !coupeLeMicroPendantQuOnParle},
    };
}
