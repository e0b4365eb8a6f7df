#include "intents/CommandeMusique.h"

QString CommandeMusique::tag() const
{
    if (const auto *v = std::get_if<Volume>(&cas))
        return QStringLiteral("musique:volume:") + QString::number(v->niveau);
    if (std::holds_alternative<Pause>(cas))
        return QStringLiteral("musique:pause");
    return QStringLiteral("musique:reprise");
}
