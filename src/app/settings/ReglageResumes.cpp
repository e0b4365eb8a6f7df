#include "settings/ReglageResumes.h"

#include "platform/UserDefaults.h"
#include "shell/Traduction.h"

namespace ReglageResumes {

bool actifs()
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1String(cleActifs));
    return v.typeId() != QMetaType::Bool || v.toBool();
}

QString toRaw(Cadence c)
{
    switch (c) {
    case Cadence::eco: return QStringLiteral("eco");
    case Cadence::normale: return QStringLiteral("normale");
    case Cadence::vive: break;
    }
    return QStringLiteral("vive");
}

QList<Cadence> toutes()
{
    return {Cadence::eco, Cadence::normale, Cadence::vive};
}

std::optional<Cadence> fromRaw(const QString &raw)
{
    for (const Cadence c : toutes())
        if (toRaw(c) == raw)
            return c;
    return std::nullopt;
}

std::optional<Cadence> cadence()
{
    const QVariant v = UserDefaults::ouvrir()->value(QLatin1String(cleCadence));
    return v.typeId() == QMetaType::QString ? fromRaw(v.toString()) : std::nullopt;
}

QString titre(Cadence c)
{
    switch (c) {
    case Cadence::eco: return L(QStringLiteral("Économe"));
    case Cadence::normale: return L(QStringLiteral("Normale"));
    case Cadence::vive: break;
    }
    return L(QStringLiteral("Vive"));
}

} // namespace ReglageResumes
