#include "kit/voice/LiveRealtime.h"

namespace LiveRealtime {

const QStringList &evenementsClients()
{
    static const QStringList types{
        QStringLiteral("session.start"),
        QStringLiteral("session.update"),
        QStringLiteral("session.close"),
        QStringLiteral("session.input_audio.append"),
        QStringLiteral("session.input_audio.mute"),
        QStringLiteral("session.input_audio.unmute"),
        QStringLiteral("session.instructions.append"),
        QStringLiteral("session.thinking.append"),
        QStringLiteral("session.commentary.append"),
        QStringLiteral("response.item.create"),
        QStringLiteral("response.create"),
    };
    return types;
}

bool accepte(const QJsonObject &evenement)
{
    const QJsonValue type = evenement.value(QStringLiteral("type"));
    return type.isString() && evenementsClients().contains(type.toString());
}

} // namespace LiveRealtime
