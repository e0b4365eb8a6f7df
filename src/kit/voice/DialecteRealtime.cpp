#include "kit/voice/DialecteRealtime.h"

QString toRaw(DialecteRealtime dialecte)
{
    switch (dialecte) {
    case DialecteRealtime::openai:
        return QStringLiteral("openai");
    case DialecteRealtime::xai:
        return QStringLiteral("xai");
    case DialecteRealtime::live:
        return QStringLiteral("live");
    }
    return {};
}

std::optional<DialecteRealtime> dialecteFromRaw(const QString &raw)
{
    for (const DialecteRealtime d : tousLesDialectes)
        if (toRaw(d) == raw)
            return d;
    return std::nullopt;
}
